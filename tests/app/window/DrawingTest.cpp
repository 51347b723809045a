// The renderer's own drawing, checked pixel by pixel in an offscreen picture. A case needs a display:
// without one it runs itself again under xvfb-run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Overlay.h"
#include "engine/core/Time.h"
#include "engine/loop/Runtime.h"
#include "engine/render/FloorCuts.h"
#include "engine/render/FragmentCounter.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/MeshPass.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/view/Camera.h"
#include "engine/view/Screen.h"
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

// The counter tells apart the fragments a pass rasterises and those that get through the depth test:
// two planes filling the view, the upper one drawn first, leave the lower one nothing to shade; drawn
// the other way round, both are shaded everywhere.
TEST_F(DrawingTest, TheCounterTellsFragmentsThroughTheDepthTest) {
    if (ranElsewhere) return;
    if (!FragmentCounter().available()) GTEST_SKIP() << "this driver cannot count";
    auto plane = [](float y) {
        MeshItem m;
        m.primitive = PrimitiveType::Plane;
        m.model = Matrix4x4::TRS(Vector3(0, y, 0), Quaternion::identity, Vector3(100, 1, 100));
        m.color = Color(0.5f, 0.6f, 0.7f, 1);
        return m;
    };
    const std::vector<MeshItem> upper = {plane(1.0f)}, lower = {plane(0.0f)};
    Screen::SetResolution(kWidth, kHeight, false);
    GameObject* eye = GameObject::Create("Eye");
    eye->transform()->SetPosition(Vector3(0, 10, -4));
    eye->transform()->LookAt(Vector3(0, 0, 0));
    const Camera* camera = eye->AddComponent<Camera>();
    const Matrix4x4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
    MeshPass pass;
    TextureCache textures;
    auto count = [&](const std::vector<MeshItem>& first, const std::vector<MeshItem>& second) {
        FragmentCounter counter;
        target->Bind();
        glViewport(0, 0, kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        counter.BeginFrame(static_cast<long long>(kWidth) * kHeight);
        counter.Begin(DrawPass::Shapes);
        pass.Draw(first, viewProjection, textures, true);
        counter.Begin(DrawPass::Floors);
        pass.Draw(second, viewProjection, textures, true);
        counter.EndFrame();
        const FragmentCounter::Totals totals = counter.Collect();
        return std::pair(totals.passed[0] / totals.pixels, totals.passed[1] / totals.pixels);
    };
    const auto [nearFirst, farAfter] = count(upper, lower);
    EXPECT_NEAR(nearFirst, 1.0, 0.01);
    EXPECT_NEAR(farAfter, 0.0, 0.01) << "hidden behind the upper plane";
    const auto [farFirst, nearAfter] = count(lower, upper);
    EXPECT_NEAR(farFirst, 1.0, 0.01);
    EXPECT_NEAR(nearAfter, 1.0, 0.01) << "in front of what was drawn";
    ResetRuntime();
    Screen::ResetToDefaults();
}

// Stacked floor tiles, as the hospital lays them: grass under a road and a floor, a line on the road,
// two raised rooms on the floor (one turned a quarter), walls standing on them. Drawn whole and drawn
// only where they show, from the game's slanted camera, a low one and an orthographic one, the
// pictures are the same, and the second shades far fewer pixels.
TEST_F(DrawingTest, FloorTilesDrawnOnlyWhereTheyShowLookTheSame) {
    if (ranElsewhere) return;
    auto tile = [](Vector3 centre, float x, float z, float yaw, Color color) {
        MeshItem m;
        m.primitive = PrimitiveType::Plane;
        m.model = Matrix4x4::TRS(centre, Quaternion::Euler(0, yaw, 0), Vector3(x, 1, z));
        m.color = color;
        return m;
    };
    // Upper tiles first, as the scene gathering sorts them.
    const std::vector<MeshItem> tiles = {
        tile(Vector3(-2, 0.2f, 1), 5, 4, 90, Color(0.6f, 0.8f, 0.9f, 1)), tile(Vector3(3, 0.2f, 2), 4, 3, 0, Color(0.9f, 0.7f, 0.7f, 1)),
        tile(Vector3(0, 0, 0), 12, 10, 0, Color(0.9f, 0.9f, 0.9f, 1)),   tile(Vector3(8, -0.1f, 0), 0.4f, 3, 0, Color(1, 1, 1, 1)),
        tile(Vector3(8, -0.15f, 0), 3, 60, 0, Color(0.3f, 0.3f, 0.3f, 1)), tile(Vector3(0, -0.3f, 0), 60, 60, 0, Color(0.4f, 0.7f, 0.3f, 1)),
    };
    // Walls standing on the floor, one through a raised room, one turned a quarter.
    auto box = [](Vector3 foot, Vector3 size, float yaw) {
        MeshItem m;
        m.model = Matrix4x4::TRS(foot + Vector3(0, size.y * 0.5f, 0), Quaternion::Euler(0, yaw, 0), size);
        m.color = Color(0.5f, 0.55f, 0.6f, 1);
        return m;
    };
    const std::vector<MeshItem> walls = {box(Vector3(0, 0, 4), Vector3(11, 1.2f, 0.4f), 0), box(Vector3(-2, 0, 1), Vector3(4, 1.0f, 0.3f), 0),
                                         box(Vector3(4, 0, -2), Vector3(5, 1.5f, 0.4f), 90)};
    struct View {
        const char* name;
        Vector3 eye, target;
        bool orthographic;
        bool fewerRuns;  // seen from low, far pieces are thin on the screen and save little
    };
    const View views[] = {{"slanted, as in the game", Vector3(1, 14, -9), Vector3(1, 0, 1), false, true},
                          {"low from the side", Vector3(-14, 2.5f, -3), Vector3(2, 0, 1), false, false},
                          {"orthographic", Vector3(4, 10, -8), Vector3(0, 0, 1), true, true}};
    MeshPass pass;
    TextureCache textures;
    for (const View& v : views) {
        ResetRuntime();
        Screen::SetResolution(kWidth, kHeight, false);
        GameObject* eye = GameObject::Create("Eye");
        eye->transform()->SetPosition(v.eye);
        eye->transform()->LookAt(v.target);
        auto* camera = eye->AddComponent<Camera>();
        camera->orthographic = v.orthographic;
        camera->orthographicSize = 8.0f;
        const Matrix4x4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
        FloorDrawing floor;
        CutHiddenFloor(tiles, walls, {v.eye, eye->transform()->forward(), v.orthographic}, floor);
        ResetRuntime();
        Screen::ResetToDefaults();

        auto draw = [&](const FloorDrawing* cut, double& runsPerPixel) {
            FragmentCounter counter;
            target->Bind();
            glViewport(0, 0, kWidth, kHeight);
            glClearColor(0.1f, 0.1f, 0.5f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            counter.BeginFrame(static_cast<long long>(kWidth) * kHeight);
            pass.Draw(walls, viewProjection, textures, true);
            counter.Begin(DrawPass::Floors);
            pass.Draw(tiles, viewProjection, textures, true, cut);
            counter.EndFrame();
            runsPerPixel = counter.Collect().perPixel();
            return ReadPixels(kWidth, kHeight);
        };
        double wholeRuns = 0.0, cutRuns = 0.0;
        const RgbaImage whole = draw(nullptr, wholeRuns), cut = draw(&floor, cutRuns);
        // Where two tiles meet, a pixel whose centre lies right on the edge may fall to either: a piece's
        // corner on a tile's edge is not exactly on the line between the tile's corners; so may one where
        // a wall meets the floor at the same depth. Anywhere else, a pixel that differs is a gap or a
        // piece missing.
        auto colour = [](const RgbaImage& image, int x, int y) {
            const unsigned char* p = &image.pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
            return p[0] << 16 | p[1] << 8 | p[2];
        };
        auto onAnEdge = [&](int x, int y) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = std::clamp(x + dx, 0, kWidth - 1), ny = std::clamp(y + dy, 0, kHeight - 1);
                    if (colour(whole, nx, ny) != colour(whole, x, y)) return true;
                }
            return false;
        };
        int differ = 0, offEdges = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (colour(whole, x, y) == colour(cut, x, y)) continue;
                ++differ;
                if (!onAnEdge(x, y)) ADD_FAILURE() << v.name << ": a pixel differs at " << x << ", " << y << (++offEdges > 5 ? " (and more)" : "");
                if (offEdges > 5) break;
            }
        EXPECT_LT(differ, 10) << v.name;
        EXPECT_GT(floor.pieces.size(), 0u) << v.name << ": nothing was cut";
        if (v.fewerRuns && FragmentCounter().available()) {
            EXPECT_LT(cutRuns, wholeRuns * 0.8) << v.name;
        }
    }
}

}  // namespace
}  // namespace engine
