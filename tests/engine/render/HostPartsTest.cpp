// The windowed host's options, timings, builtin pictures and PNG files.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>

#include "engine/render/BuiltinImages.h"
#include "engine/render/FrameStats.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Screenshot.h"
#include "engine/render/WindowOptions.h"

namespace engine {
namespace {

// Flags shared with the headless host land in o.run, the window's own in o itself. Each call
// parses a whole argument list into fresh options, so nothing carries over from one call to the
// next.
TEST(WindowOptions, SharesTheHeadlessFlagsAndAddsTheWindowsOwn) {
    WindowOptions o = ParseWindowOptions({"--scene", "Hospital", "--screenshot", "shot.png", "--size", "1080x1920",
                                          "--data-dir", "/tmp/d", "--bot", "--input", "in.json"});
    EXPECT_EQ(o.run.scene, "Hospital");
    EXPECT_EQ(o.screenshot, std::filesystem::path("shot.png"));
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 1920);
    EXPECT_EQ(o.run.dataDir, std::filesystem::path("/tmp/d"));
    EXPECT_TRUE(o.run.bot);
    EXPECT_EQ(o.run.input, std::filesystem::path("in.json"));
    EXPECT_TRUE(o.stopAfterFrames);
    EXPECT_EQ(o.run.frames, 1) << "a screenshot alone draws one frame";

    // A frame count that is given wins over the single frame of a lone screenshot: 30 stays 30.
    o = ParseWindowOptions({"--frames", "30", "--screenshot", "s.png", "--fullscreen"});
    EXPECT_TRUE(o.stopAfterFrames);
    EXPECT_EQ(o.run.frames, 30);
    EXPECT_TRUE(o.fullScreen);
    EXPECT_EQ(o.samples, -1) << "the default rule";
    // 0 and 16 are both ends of the accepted range and must pass; the next test refuses 17.
    EXPECT_EQ(ParseWindowOptions({"--samples", "0"}).samples, 0);
    EXPECT_EQ(ParseWindowOptions({"--samples", "16"}).samples, 16);
    // A value that looks like a window flag still belongs to the flag before it.
    EXPECT_EQ(ParseWindowOptions({"--scene", "--size"}).run.scene, "--size");
    EXPECT_FALSE(ParseWindowOptions({}).stopAfterFrames) << "play until the window closes";
    EXPECT_FALSE(ParseWindowOptions({}).notch);
    EXPECT_TRUE(ParseWindowOptions({"--notch", "--screenshot", "n.png"}).notch);
    // Giving the flag is what sets a limit, not its value: zero frames still means stop, not play
    // on.
    EXPECT_TRUE(ParseWindowOptions({"--frames", "0"}).stopAfterFrames);
}

TEST(WindowOptions, BadFlagsAreRefusedWithTheReason) {
    // Each reason is a fragment looked up in the exception's message, so the words around it may
    // change but the fragment may not. 10x10 is well formed and fails on its range, while -5x100
    // is already refused for its form.
    const struct {
        std::vector<std::string> args;
        const char* reason;
    } cases[] = {
        {{"--size", "big"}, "WIDTHxHEIGHT"},  {{"--size", "10x10"}, "16 to 8192"}, {{"--size", "-5x100"}, "WIDTHxHEIGHT"},
        {{"--samples", "17"}, "0 to 16"}, {{"--samples", "x"}, "0 to 16"}, {{"--screenshot"}, "needs a value"}, {{"--frames", "many"}, "expects a number"}, {{"--wobble"}, "unknown flag"},
    };
    for (const auto& c : cases) {
        // Only std::invalid_argument counts as a refusal; an exception of another type leaves the
        // loop and fails the test.
        try {
            ParseWindowOptions(c.args);
            ADD_FAILURE() << "accepted " << c.args[0];
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(FrameStats, MeansPercentilesAndRate) {
    FrameStats stats;
    // Game times run from 1 to 100 and draw times from 2 to 200. The game mean is 5050 / 100 =
    // 50.5, and the 99th of the hundred sorted samples is 99 for the game and 198 for drawing.
    for (int i = 1; i <= 100; ++i) stats.Add(i, 2.0 * i, 0.5);
    stats.SetWallSeconds(2.0);
    const FrameStats::Summary s = stats.Summarise();
    EXPECT_DOUBLE_EQ(s.gameMean, 50.5);
    EXPECT_DOUBLE_EQ(s.gameP99, 99.0);
    EXPECT_DOUBLE_EQ(s.drawP99, 198.0);
    // The rate is the frame count over the wall seconds, 100 / 2 = 50, and does not come from
    // adding up the frame times.
    EXPECT_DOUBLE_EQ(s.framesPerSecond, 50.0);
    EXPECT_DOUBLE_EQ(s.sceneWalkMean, 0.5);
    EXPECT_NE(stats.Describe().find("50.0 frames per second"), std::string::npos);
    // Without frames or wall time the rate is a plain 0, not the result of dividing by zero.
    EXPECT_EQ(FrameStats().Summarise().framesPerSecond, 0.0);
}

TEST(FrameStats, DrawCallsProcessorTimeAndOverdraw) {
    FrameStats stats;
    // The four frames have 100, 110, 120 and 130 draw calls, mean 115. The 0.1 processor seconds
    // below spread over them as 25 ms each.
    for (int i = 0; i < 4; ++i) stats.Add(1.0, 2.0, 0.0, 100 + 10 * i);
    stats.SetProcessorSeconds(0.1);
    EXPECT_EQ(stats.Describe().find("fragment-shader"), std::string::npos) << "no overdraw when it was not counted";
    // The per-pixel totals are sums over the groups: 0.25 + 1.0 = 1.25 runs and 0.125 + 0.75 =
    // 0.875 passed.
    stats.SetFragmentRuns({{"shapes", 0.25, 0.125}, {"floors", 1.0, 0.75}});
    const FrameStats::Summary s = stats.Summarise();
    EXPECT_DOUBLE_EQ(s.drawCallsMean, 115.0);
    EXPECT_DOUBLE_EQ(s.processorMsPerFrame, 25.0);
    EXPECT_DOUBLE_EQ(s.fragmentRunsPerPixel, 1.25);
    EXPECT_DOUBLE_EQ(s.fragmentsPassedPerPixel, 0.875);
    // Two decimals turn 0.875 into 0.88 but 0.125 into 0.12: both are exact in binary, and such
    // ties round to the even digit.
    EXPECT_NE(stats.Describe().find("115 draw calls, processor 25.00 ms a frame; 1.25 fragment-shader runs per pixel (shapes 0.25, floors 1.00); "
                                    "0.88 fragments through the depth test per pixel (shapes 0.12, floors 0.75)"),
              std::string::npos)
        << stats.Describe();
}

// Four bytes a pixel with alpha last: in an image 2 wide, pixel (1, 1) has its alpha at (1 * 2 +
// 1) * 4 + 3 = 15. Nothing checks the range, so x and y must lie inside the image.
int Alpha(const RgbaImage& image, int x, int y) { return image.pixels[(static_cast<size_t>(y) * image.width + x) * 4 + 3]; }

TEST(BuiltinImages, ShapesAreWhereTheirNamesSay) {
    const auto circle = BuiltinImage("Builtin/Circle");
    ASSERT_TRUE(circle);
    EXPECT_EQ(Alpha(*circle, 64, 64), 255);
    EXPECT_EQ(Alpha(*circle, 1, 1), 0);
    const auto ring = BuiltinImage("Builtin/Ring");
    EXPECT_EQ(Alpha(*ring, 64, 64), 0) << "a ring is open in the middle";
    EXPECT_EQ(Alpha(*ring, 64, 122), 255);
    const auto arrow = BuiltinImage("Builtin/Arrow");
    EXPECT_EQ(Alpha(*arrow, 64, 110), 255) << "the head is at the top (rows run bottom to top)";
    EXPECT_EQ(Alpha(*arrow, 10, 110), 0);
    EXPECT_EQ(Alpha(*arrow, 64, 10), 255) << "the shaft";
    EXPECT_EQ(Alpha(*arrow, 10, 10), 0);
    // An unknown name gives an empty result, with the Builtin prefix or without it.
    EXPECT_FALSE(BuiltinImage("Builtin/Nothing"));
    EXPECT_FALSE(BuiltinImage("Textures/Blood"));
}

TEST(Screenshot, PngHasTheTopRowFirst) {
    RgbaImage image{2, 2, {255, 0, 0, 255, 255, 0, 0, 255,  // bottom row red
                           0, 0, 255, 255, 0, 0, 255, 255}};  // top row blue
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "render-test-shot.png";
    WritePng(image, file);
    int w = 0, h = 0, n = 0;
    // The last argument asks for three bytes a pixel whatever the file holds, so the second row of
    // this image starts at byte 2 * 3 = 6.
    unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(pixels[2], 255) << "first row read is the top one, blue";
    EXPECT_EQ(pixels[2 * 3 * 1 + 0], 255) << "then the red bottom row";
    stbi_image_free(pixels);
    std::filesystem::remove(file);
    // A folder that does not exist and an image without pixels both end in a RenderError, so a
    // caller can catch one type.
    EXPECT_THROW(WritePng(image, "/nonexistent-folder/shot.png"), RenderError);
    EXPECT_THROW(WritePng(RgbaImage{}, file), RenderError);
}

}  // namespace
}  // namespace engine
