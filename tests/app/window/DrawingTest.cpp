// The renderer's own drawing, checked pixel by pixel in an offscreen picture. A case needs a display:
// without one it runs itself again under xvfb-run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Overlay.h"
#include "engine/core/Time.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "tests/VirtualDisplay.h"

namespace engine {
namespace {

// Draws into an offscreen picture of fixed size and reads it back, so the checks do not depend on
// the size of a real window.
class DrawingTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 480;

    void SetUp() override {
        std::string command;
        // A skip or a failure in SetUp keeps the test body from running, but a plain return does
        // not. After a pass elsewhere the body still starts, without a window or renderer, which
        // is why each test first looks at ranElsewhere.
        switch (tests::RunOnADisplay(command)) {
            case tests::DisplayRun::NoDisplayAtAll: GTEST_SKIP() << "no display and no xvfb-run";
            case tests::DisplayRun::FailedElsewhere: FAIL() << "the case failed on the virtual display: run " << command;
            case tests::DisplayRun::PassedElsewhere: ranElsewhere = true; return;
            case tests::DisplayRun::Here: break;
        }
        WindowConfig config;
        config.visible = false;
        config.width = config.height = 64;
        // Without multisampling.
        config.samples = 0;
        window = Window::Open(config, events);
        renderer = std::make_unique<FrameRenderer>();
        target = std::make_unique<OffscreenTarget>(kWidth, kHeight);
    }
    void TearDown() override {
        // Released in the reverse order of creation, so the window outlives the objects made after
        // it. When SetUp returned early the pointers are null and reset does nothing.
        target.reset();
        renderer.reset();
        window.reset();
    }

    // Draws a frame with nothing in the scene; rows bottom to top.
    RgbaImage Draw(const JoystickView& joystick, const std::vector<OverlayLine>* overlay = nullptr) {
        // Bound before drawing, so that both the frame and the reading of pixels afterwards use
        // this picture and not the window.
        target->Bind();
        FrameRenderer::Frame frame;
        frame.list = &list;
        frame.width = kWidth;
        frame.height = kHeight;
        frame.joystick = joystick;
        frame.overlay = overlay;
        renderer->Draw(frame);
        return ReadPixels(kWidth, kHeight);
    }
    static int Brightness(const RgbaImage& image, int x, int y) {
        // Four bytes a pixel, rows from the bottom: x 140, y 150 at width 320 starts at byte (150
        // * 320 + 140) * 4 = 192560. The sum leaves out alpha and ranges from 0 to 765.
        const unsigned char* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
        return p[0] + p[1] + p[2];
    }
    // How many pixels of a box differ from the background.
    static int Drawn(const RgbaImage& image, int x0, int y0, int x1, int y1) {
        // The lower right pixel serves as the background, so a test must leave that corner empty.
        // The box excludes x1 and y1, and differences up to 30 are not counted.
        const int background = Brightness(image, kWidth - 1, 0);
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += std::abs(Brightness(image, x, y) - background) > 30;
        return n;
    }

    bool ranElsewhere = false;
    tests::NoWindowEvents events;
    std::unique_ptr<Window> window;
    std::unique_ptr<FrameRenderer> renderer;
    std::unique_ptr<OffscreenTarget> target;
    DrawList list;
};

TEST_F(DrawingTest, TheJoystickShowsOnlyWhileHeld) {
    if (ranElsewhere) return;
    JoystickView joystick;
    joystick.base = Vector2(100, 150);
    joystick.knob = Vector2(140, 150);
    joystick.radius = 50;
    EXPECT_EQ(Drawn(Draw(joystick), 40, 90, 200, 210), 0) << "not held: nothing";
    joystick.held = true;
    const RgbaImage held = Draw(joystick);
    EXPECT_GT(Brightness(held, 140, 150), Brightness(held, kWidth - 1, 0) + 200) << "the knob";
    // This point is 48 above the centre, just within the radius of 50, and far enough from the
    // knob at x 140 to show the ring itself.
    EXPECT_GT(Brightness(held, 100, 198), Brightness(held, kWidth - 1, 0) + 100) << "the ring";
    EXPECT_EQ(Drawn(held, 200, 250, 320, 480), 0) << "nothing elsewhere";
}

TEST_F(DrawingTest, OverlayLinesAreDrawnFromTheUpperLeft) {
    if (ranElsewhere) return;
    Time::frameCount = 7;
    Overlay::BeginFrame();
    Overlay::Text(10, 10, "60.0 FPS", Color::white);
    const RgbaImage image = Draw(JoystickView{}, &Overlay::Lines());
    // Overlay positions count from the top while picture rows count from the bottom, so text
    // placed at y 10 starts near row 470 and falls in the box of rows 440 to 469.
    EXPECT_GT(Drawn(image, 10, kHeight - 40, 120, kHeight - 10), 40) << "text near the top left";
    EXPECT_EQ(Drawn(image, 0, 0, kWidth, kHeight - 60), 0) << "nothing below it";
    Overlay::BeginFrame();
}

TEST_F(DrawingTest, TextStillShowsAfterTheGlyphTextureFillsUp) {
    if (ranElsewhere) return;
    // More distinct large characters than the glyph texture holds at once: it starts over mid-way.
    std::string many;
    for (char32_t c = 0x21; c < 0x7F; ++c) many += static_cast<char>(c);
    // Two-byte UTF-8, right only for characters from 0x80 to 0x7FF, which covers the ranges below.
    // 0xC0 becomes the bytes 0xC3 and 0x80.
    auto utf8 = [](char32_t c) {
        std::string s;
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
        return s;
    };
    for (char32_t c = 0xC0; c < 0x24F; ++c) many += utf8(c);   // Latin letters with accents
    for (char32_t c = 0x391; c < 0x3C9; ++c) many += utf8(c);  // Greek
    for (char32_t c = 0x410; c < 0x44F; ++c) many += utf8(c);  // Cyrillic
    // The loops add up to 612 different characters, all at size 40.
    std::vector<OverlayLine> lines = {{Rect(0, 0, kWidth, 0), many, Color::white, 40}};
    // This picture is thrown away; the drawing only serves to fill the texture before the frame
    // that is checked.
    Draw(JoystickView{}, &lines);
    lines = {{Rect(10, 10, 0, 0), "OK", Color::white, 40}};
    const RgbaImage image = Draw(JoystickView{}, &lines);
    // Expects a good number of drawn pixels where "OK" stands, so glyphs that went missing or
    // blank after the restart fail the test.
    EXPECT_GT(Drawn(image, 10, kHeight - 60, 90, kHeight - 10), 100);
}

}  // namespace
}  // namespace engine
