// Mesh effects as the renderer draws them, read back from an offscreen picture: a gradient shows its
// two colours at its two edges, a flipped picture is the plain one mirrored. A case needs a display:
// without one it runs itself again under xvfb-run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/loop/Runtime.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/SceneGather.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/view/Screen.h"
#include "shell/ui/SpriteFlip.h"
#include "shell/ui/UIGradient.h"
#include "tests/VirtualDisplay.h"

namespace shell {
namespace {

using namespace engine;

// Alpha is left out, as the cases compare colours alone.
struct Pixel {
    int r, g, b;
};

class EffectDrawingTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 320, kHeight = 480;

    // Decides where the case runs, then builds a small resources folder, a hidden window, the
    // renderer and an offscreen target. Resources that belong to the renderer come after the
    // window, since they need its graphics context.
    void SetUp() override {
        std::string command;
        switch (tests::RunOnADisplay(command)) {
            case tests::DisplayRun::NoDisplayAtAll: GTEST_SKIP() << "no display and no xvfb-run";
            case tests::DisplayRun::FailedElsewhere: FAIL() << "the case failed on the virtual display: run " << command;
            // Returning from here does not stop GoogleTest from running the test body. Each body
            // therefore checks ranElsewhere first, as the window and renderer have not been
            // created in this process.
            case tests::DisplayRun::PassedElsewhere: ranElsewhere = true; return;
            case tests::DisplayRun::Here: break;
        }
        ResetRuntime();
        Screen::SetResolution(kWidth, kHeight, false);
        // A picture whose left half is red and right half green.
        assets = std::filesystem::temp_directory_path() / ("effect-drawing-" + std::to_string(::getpid()));
        std::filesystem::create_directories(assets / "Pictures");
        RgbaImage halves{16, 16, std::vector<unsigned char>(16 * 16 * 4)};
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Rows are packed without padding, four bytes to a pixel. The pixel at x 8, y 1
                // starts at byte (16 + 8) x 4 = 96.
                unsigned char* p = &halves.pixels[(static_cast<size_t>(y) * 16 + x) * 4];
                // Columns 0 to 7 are red and 8 to 15 green. The rows are all alike, so a vertical
                // flip leaves the picture looking the same.
                p[0] = x < 8 ? 255 : 0;
                p[1] = x < 8 ? 0 : 255;
                p[2] = 0;
                p[3] = 255;
            }
        WritePng(halves, assets / "Pictures" / "Halves.png");
        // The old root is saved before it is replaced, and TearDown puts it back for the tests
        // that follow.
        savedRoot = Resources::root();
        Resources::SetRoot(assets);
        // The texture is named relative to the resources root and without the file's extension.
        halvesSprite.texture = "Pictures/Halves";
        halvesSprite.size = Vector2(16, 16);

        WindowConfig config;
        // Drawing goes to the 320 x 480 target, so the hidden window's own size does not limit the
        // picture.
        config.visible = false;
        config.width = config.height = 64;
        config.samples = 0;
        window = Window::Open(config, events);
        renderer = std::make_unique<FrameRenderer>();
        target = std::make_unique<OffscreenTarget>(kWidth, kHeight);

        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        canvasObject = canvas;
    }
    void TearDown() override {
        // In both of these cases SetUp returned before it opened a window or saved the resources
        // root, so there is nothing to undo.
        if (ranElsewhere || IsSkipped()) return;
        // The target and the renderer are released before the window, because their graphics
        // resources belong to its context.
        target.reset();
        renderer.reset();
        window.reset();
        ResetRuntime();
        Screen::ResetToDefaults();
        Resources::SetRoot(savedRoot);
        std::filesystem::remove_all(assets);
    }

    // A 100 x 100 image centred on the screen point `centre`.
    Image* Picture(Vector2 centre, const Sprite* sprite) {
        GameObject* object = GameObject::Create("Picture");
        object->transform()->SetParent(canvasObject->transform(), false);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetSizeDelta(Vector2(100, 100));
        // The anchored position is measured from the canvas centre, so half the screen is
        // subtracted. The point (80, 360) becomes (-80, 120).
        rect->SetAnchoredPosition(centre - Vector2(kWidth / 2.0f, kHeight / 2.0f));
        auto* image = object->AddComponent<Image>();
        image->sprite = sprite;
        return image;
    }
    // Gathers the scene into the draw list, renders it and reads the result back. The target is
    // bound first, so that both the drawing and the reading use it rather than the window.
    RgbaImage Draw() {
        gather.Gather(nullptr, list);
        target->Bind();
        FrameRenderer::Frame frame;
        frame.list = &list;
        frame.width = kWidth;
        frame.height = kHeight;
        renderer->Draw(frame);
        return ReadPixels(kWidth, kHeight);
    }
    // Row 0 is the bottom of the picture, matching the upward y of Picture's points, so the two
    // use the same coordinates. There is no range check: x and y must lie inside the image.
    static Pixel At(const RgbaImage& image, int x, int y) {
        const unsigned char* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
        return {p[0], p[1], p[2]};
    }

    bool ranElsewhere = false;
    std::filesystem::path assets, savedRoot;
    Sprite halvesSprite;
    GameObject* canvasObject = nullptr;
    tests::NoWindowEvents events;
    std::unique_ptr<Window> window;
    std::unique_ptr<FrameRenderer> renderer;
    std::unique_ptr<OffscreenTarget> target;
    SceneGather gather;
    DrawList list;
};

TEST_F(EffectDrawingTest, AGradientShowsColor2AtItsStartAndColor1AtItsEnd) {
    if (ranElsewhere) return;
    auto* upward = Picture(Vector2(80, 360), nullptr)->gameObject()->AddComponent<UIGradient>();
    upward->Set(Color(1, 0, 0, 1), Color(0, 0, 1, 1));  // angle 0: blue at the bottom, red at the top
    auto* across = Picture(Vector2(240, 360), nullptr)->gameObject()->AddComponent<UIGradient>();
    across->Set(Color(1, 0, 0, 1), Color(0, 0, 1, 1), 90);  // from blue at the left to red at the right
    const RgbaImage image = Draw();

    // The first image covers y 310 to 410. Sampling 3 pixels inside its edges leaves a small mix
    // of the other colour: row 313 is 3.5 percent up, which gives blue near 246 and red near 9.
    // The limits of 230 and 25 allow for that.
    const Pixel bottom = At(image, 80, 313), top = At(image, 80, 407), middle = At(image, 80, 360);
    EXPECT_GT(bottom.b, 230);
    EXPECT_LT(bottom.r, 25);
    EXPECT_GT(top.r, 230);
    EXPECT_LT(top.b, 25);
    EXPECT_NEAR(middle.r, 128, 12) << "an even mix halfway";
    EXPECT_NEAR(middle.b, 128, 12);
    // The second image covers x 190 to 290, so these columns lie equally far inside its left and
    // right edges.
    const Pixel left = At(image, 193, 360), right = At(image, 287, 360);
    EXPECT_GT(left.b, 230);
    EXPECT_LT(left.r, 25);
    EXPECT_GT(right.r, 230);
    EXPECT_LT(right.b, 25);
}

TEST_F(EffectDrawingTest, AFlippedPictureIsThePlainOneMirrored) {
    if (ranElsewhere) return;
    // The three pictures do not overlap. The first spans x 30 to 130, the others x 190 to 290, at
    // separate heights.
    Picture(Vector2(80, 160), &halvesSprite);
    Picture(Vector2(240, 160), &halvesSprite)->gameObject()->AddComponent<SpriteFlip>()->Set(true, false);
    Picture(Vector2(240, 330), &halvesSprite)->gameObject()->AddComponent<SpriteFlip>()->Set(true, true);
    const RgbaImage image = Draw();

    EXPECT_GT(At(image, 45, 160).r, 230) << "plain: red on the left";
    EXPECT_GT(At(image, 115, 160).g, 230) << "plain: green on the right";
    EXPECT_GT(At(image, 205, 160).g, 230) << "flipped: green on the left";
    EXPECT_GT(At(image, 275, 160).r, 230) << "flipped: red on the right";
    // Since the rows are alike, this cannot show the vertical flip itself. It shows that flipping
    // both ways still draws the picture and still swaps left and right.
    EXPECT_GT(At(image, 205, 330).g, 230) << "both ways: still drawn, green on the left";
    // Column for column, the flipped picture is the plain one read from the other side (pixel 80 + dx
    // of the plain one, whose centre is dx + 0.5 right of its middle, against pixel 239 - dx).
    int differing = 0;
    // Stays 5 pixels inside the edges, where the picture may blend with the background. At dx -45
    // it compares column 35 with column 284.
    for (int dx = -45; dx <= 45; ++dx)
        for (int dy : {-40, 0, 40}) {
            const Pixel plain = At(image, 80 + dx, 160 + dy), mirrored = At(image, 239 - dx, 160 + dy);
            // The sum is taken before the comparison, so each pair adds 0 or 1. The allowance of
            // 24 covers small filtering differences where red meets green. Blue is zero in both
            // halves and is not compared.
            differing += std::abs(plain.r - mirrored.r) + std::abs(plain.g - mirrored.g) > 24;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(EffectDrawingTest, ALabelsGlyphsEachCarryTheWholeGradient) {
    if (ranElsewhere) return;
    GameObject* object = GameObject::Create("Label");
    object->transform()->SetParent(canvasObject->transform(), false);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta(Vector2(300, 120));
    auto* label = object->AddComponent<Text>();
    // Upright strokes put ink on the rows from the glyphs' bottoms to their tops, so the scan
    // below finds one clear band.
    label->text = "III";
    label->fontSize = 100;
    label->alignment = TextAnchor::MiddleCenter;
    object->AddComponent<UIGradient>()->Set(Color(1, 0, 0, 1), Color(0, 0, 1, 1));
    const RgbaImage image = Draw();

    // Per row of the label's middle band, the drawn pixels' mean red and blue.
    auto row = [&](int y) {
        int red = 0, blue = 0, drawn = 0;
        for (int x = 10; x < kWidth - 10; ++x) {
            const Pixel p = At(image, x, y);
            // A solid gradient pixel has red and blue adding up to about 255. Pixels below 120 are
            // background or faint glyph edges and would drag the mean down.
            if (p.r + p.b < 120) continue;
            red += p.r;
            blue += p.b;
            ++drawn;
        }
        // A row without ink gives zeros instead of dividing by zero, and the scan below uses that
        // to pass over it.
        return std::pair<float, float>(drawn ? red / float(drawn) : 0.0f, drawn ? blue / float(drawn) : 0.0f);
    };
    // The glyphs' tops and bottoms: the first and last rows with ink in the middle band.
    int lowest = -1, highest = -1;
    // The label is 120 high and centred on row 240, so these rows are exactly its rectangle.
    for (int y = 180; y < 300; ++y) {
        const auto [red, blue] = row(y);
        if (red + blue <= 0) continue;
        if (lowest < 0) lowest = y;
        highest = y;
    }
    // This has to stop the case. Without ink both rows stay at -1, and the next line would ask for
    // row -5, outside the image.
    ASSERT_GT(highest - lowest, 40) << "the label is drawn";
    // Four rows inside the glyphs, past their softened edges.
    const auto nearTop = row(highest - 4), nearBottom = row(lowest + 4);
    // Red leads blue by 150 of 255 only in about the top fifth of the gradient: 255 x (2p - 1) >
    // 150 needs p above 0.79.
    EXPECT_GT(nearTop.first, nearTop.second + 150) << "red at the glyphs' tops";
    EXPECT_GT(nearBottom.second, nearBottom.first + 150) << "blue at their bottoms";
}

// A rich label: its tags are not drawn, and the run inside <color> is drawn in that colour.
TEST_F(EffectDrawingTest, ARichLabelDrawsItsColouredRunInItsColourAndNotItsTags) {
    if (ranElsewhere) return;
    GameObject* object = GameObject::Create("Rich");
    object->transform()->SetParent(canvasObject->transform(), false);
    object->AddComponent<RectTransform>()->SetSizeDelta(Vector2(300, 120));
    auto* label = object->AddComponent<RichText>();
    label->text = "II<color=#FF0000>II</color>";
    label->fontSize = 100;
    label->alignment = TextAnchor::MiddleCenter;
    const RgbaImage image = Draw();
    // Ink left and right of the centre: white glyphs on the left, red on the right, both halves alike
    // in width (no tag text drawn on one side).
    int white = 0, red = 0, leftInk = 0, rightInk = 0;
    for (int y = 180; y < 300; ++y)
        for (int x = 10; x < kWidth - 10; ++x) {
            const Pixel p = At(image, x, y);
            if (p.r < 150) continue;
            (x < kWidth / 2 ? leftInk : rightInk)++;
            if (x < kWidth / 2 && p.g > 150 && p.b > 150) ++white;
            if (x >= kWidth / 2 && p.g < 80 && p.b < 80) ++red;
        }
    ASSERT_GT(leftInk, 200) << "the label is drawn";
    EXPECT_GT(white, leftInk * 8 / 10);
    EXPECT_GT(red, rightInk * 8 / 10);
    EXPECT_NEAR(leftInk, rightInk, leftInk / 5);
}

}  // namespace
}  // namespace shell
