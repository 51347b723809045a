// What the renderer is asked to draw of the shipped overlay and toast: the pieces are really on the
// screen, where and as opaque as their sequences say.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/SceneGather.h"
#include "engine/view/Screen.h"
#include "shell/overlay/SimpleLoading.h"
#include "shell/overlay/SimpleToastMessage.h"
#include "tests/shell/overlay/OverlayFixture.h"

namespace shell::test {
namespace {

class OverlayDrawing : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        engine::Screen::SetResolution(540, 960, false);
        UseShippedAssets();
    }
    void TearDown() override {
        engine::Screen::ResetToDefaults();
        OverlayFixture::TearDown();
    }
    // The element drawn for the object of that name, or null when it is not drawn.
    const engine::UiElement* Drawn(const std::string& name) {
        list.Clear();
        gather.Gather(nullptr, list);
        for (const auto& canvas : list.screenCanvases)
            for (const auto& element : canvas.elements)
                if (element.object && element.object->name == name) return &element;
        return nullptr;
    }
    // The element's centre in screen pixels.
    static engine::Vector2 Centre(const engine::UiElement& e) {
        const engine::Vector2 c = e.rect.center();
        const engine::Vector3 p = e.toCanvasSpace.MultiplyPoint(engine::Vector3(c.x, c.y, 0.0f));
        return {p.x, p.y};
    }

    engine::SceneGather gather;
    engine::DrawList list;
};

TEST_F(OverlayDrawing, TheFullScreenCoverDimsTheWholeScreenAsItFades) {
    SimpleLoading::ShowFullOfScreen();
    Frames(8);
    const engine::UiElement* dim = Drawn("Dimd");
    ASSERT_NE(dim, nullptr);
    EXPECT_NEAR(dim->color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(dim->rect.width * dim->toCanvasSpace.m[0], 540.0f, 0.5f);
    EXPECT_NEAR(dim->rect.height * dim->toCanvasSpace.m[5], 960.0f, 0.5f);
    Frames(8);
    dim = Drawn("Dimd");
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->color, engine::Color(0, 0, 0, 1));
    EXPECT_EQ(Drawn("Thumbnail"), nullptr) << "no picture in the settings";
    SimpleLoading::HideFullOfScreen();
    Frames(16);
    EXPECT_EQ(Drawn("Dimd"), nullptr);
}

TEST_F(OverlayDrawing, TheSpinnerTurnsClockwiseOnTheScreen) {
    SimpleLoading::ShowPartsOfScreen();
    const engine::UiElement* icon = Drawn("Icon");
    ASSERT_NE(icon, nullptr);
    const engine::Vector2 centre = Centre(*icon);
    EXPECT_NEAR(centre.x, 270.0f, 0.5f);
    EXPECT_NEAR(centre.y, 480.0f, 0.5f);
    const engine::Vector2 dotUp = Centre(*Drawn("Dot"));
    EXPECT_NEAR(dotUp.x, 270.0f, 0.5f);
    Frames(16);  // a quarter turn: the dot goes from above the centre to its right
    const engine::Vector2 dotRight = Centre(*Drawn("Dot"));
    EXPECT_GT(dotRight.x, 270.0f + 20.0f);
    EXPECT_NEAR(dotRight.y, 480.0f, 0.5f);
    EXPECT_NEAR(dotRight.x - 270.0f, std::abs(dotUp.y - 480.0f), 0.5f);
}

TEST_F(OverlayDrawing, TheToastIsOnTheScreenAtItsHoldAndGoneAfter) {
    SimpleToastMessage::Show("Saved");
    EXPECT_EQ(Drawn("Message"), nullptr) << "fully transparent as it starts";
    Frames(1);
    const engine::Vector2 start = Centre(*Drawn("Message"));
    Frames(15);
    const engine::UiElement* message = Drawn("Message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text, "Saved");
    EXPECT_EQ(message->color.a, 1.0f);
    // Risen 50 interface units: 25 pixels on a screen half the reference size. Read before the next
    // gather, which replaces the list the element lives in.
    const engine::Vector2 hold = Centre(*message);
    const engine::UiElement* background = Drawn("Background");
    ASSERT_NE(background, nullptr);
    EXPECT_NEAR(background->color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(hold.x, 270.0f, 0.5f);
    EXPECT_GT(hold.y, start.y + 20.0f);
    Frames(144);
    EXPECT_EQ(Drawn("Message"), nullptr);
}

}  // namespace
}  // namespace shell::test
