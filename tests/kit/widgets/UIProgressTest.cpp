/*
 * Checks how one progress value between 0 and 1 drives an image's fill, a colour's alpha, a text,
 * and a rect's position or upper anchor. A test picks bindings by combining mode flags, gives them
 * targets, and then either calls SetProgress or sets the field and calls Refresh. The targets are
 * ordinary components whose properties are read back afterwards. Position tests place their
 * handles inside a shared panel, against whose edges the results are measured.
 */
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "kit/widgets/UIProgress.h"
#include "tests/kit/KitTestSupport.h"

namespace kit::test {
namespace {

using engine::Vector2;

class UIProgressTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        panel = engine::GameObject::Create("Panel");
        auto* rect = panel->AddComponent<engine::RectTransform>();
        // Width and height differ, so a mix-up of the two axes cannot pass unnoticed.
        rect->SetSizeDelta({200, 100});
    }
    // A UIProgress whose bindings are set before its creation step, as a scene would set them.
    UIProgress* Make(int mode, const std::function<void(UIProgress&)>& setUp) {
        engine::GameObject* holder = engine::GameObject::CreateDetached("Progress");
        auto* progress = holder->AddComponent<UIProgress>();
        progress->mode = mode;
        // Runs before Attach, because the list of active bindings is built from mode when the
        // component is created in the world.
        setUp(*progress);
        engine::World::Get().Attach(holder);
        return progress;
    }
    engine::RectTransform* Handle(Vector2 anchor) {
        engine::GameObject* handle = engine::GameObject::Create("Handle");
        handle->transform()->SetParent(panel->transform(), false);
        auto* rect = handle->AddComponent<engine::RectTransform>();
        // Equal anchors pin the handle to a single point, so its size delta is its real size, 20
        // by 10, whatever the panel measures.
        rect->SetAnchorMin(anchor);
        rect->SetAnchorMax(anchor);
        rect->SetSizeDelta({20, 10});
        return rect;
    }
    // The handle's edges in the panel's space.
    static engine::Rect Edges(engine::RectTransform* rect) {
        // rect() is relative to the pivot, so adding the local position gives panel coordinates.
        // With a centred pivot, a handle at x = -90 has own.x = -10 and its left edge at -100.
        // Rotation and scale are not taken into account.
        const engine::Vector3 at = rect->transform()->localPosition();
        const engine::Rect own = rect->rect();
        return engine::Rect(at.x + own.x, at.y + own.y, own.width, own.height);
    }
    engine::GameObject* panel = nullptr;
};

TEST_F(UIProgressTest, BindingsFollowTheProgressInTheirOrder) {
    auto* image = engine::GameObject::Create("Bar")->AddComponent<engine::Image>();
    auto* label = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
    UIProgress* progress = Make(UIProgress::ImageFill | UIProgress::Alpha | UIProgress::Text, [&](UIProgress& p) {
        p.imageFill.target = image;
        p.alpha.target = label;
        p.text.target = label;
    });
    ASSERT_EQ(progress->list.size(), 3u);
    // One call feeds all three bindings: 0.25 becomes the fill and the alpha, and "25" in the
    // text's default range. Two bindings share the label without disturbing each other, and its
    // red channel stays untouched.
    progress->SetProgress(0.25f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(label->color.a, 0.25f);
    EXPECT_EQ(label->color.r, 1.0f);
    EXPECT_EQ(label->text, "25");
}

TEST_F(UIProgressTest, ValuesAreLimitedAndTinyChangesIgnored) {
    auto* image = engine::GameObject::Create("Bar")->AddComponent<engine::Image>();
    UIProgress* progress = Make(UIProgress::ImageFill, [&](UIProgress& p) { p.imageFill.target = image; });
    progress->SetProgress(0.5f);
    // A change of 0.0005 is too small to count, so the stored value stays exactly 0.5. Larger
    // jumps are cut to the range: 7 becomes 1 and -1 becomes 0.
    progress->SetProgress(0.5005f);
    EXPECT_EQ(progress->progress, 0.5f);
    progress->SetProgress(7.0f);
    EXPECT_EQ(progress->progress, 1.0f);
    progress->SetProgress(-1.0f);
    EXPECT_EQ(image->fillAmount(), 0.0f);
}

TEST_F(UIProgressTest, TheDefaultTextPatternHasNoForcedDigits) {
    auto* label = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
    UIProgress* progress = Make(UIProgress::Text, [&](UIProgress& p) { p.text.target = label; });
    struct Case {
        float min, max, p;
        const char* text;
    };
    // Digits appear only where needed: zero gives no text, a half gives ".5" without a leading
    // zero, and 0.123456 of 100000 is 12345.6, shown with a thousands separator.
    for (const Case& c : {Case{0, 100, 0, ""}, Case{0, 1, 0.5f, ".5"}, Case{0, 100000, 0.123456f, "12,345.6"},
                          Case{0, 100, 1, "100"}}) {
        progress->text.min = c.min;
        progress->text.max = c.max;
        // Setting the field and calling Refresh goes around SetProgress, which would skip a value
        // too close to the current one.
        progress->progress = c.p;
        progress->Refresh();
        EXPECT_EQ(label->text, c.text) << c.p;
    }
}

TEST_F(UIProgressTest, ATextTargetWithoutWritableTextStaysSilent) {
    auto* image = engine::GameObject::Create("NotText")->AddComponent<engine::Image>();
    UIProgress* progress = Make(UIProgress::Text, [&](UIProgress& p) { p.text.target = image; });
    progress->SetProgress(0.5f);
    // A second value makes the binding try again, so silence is checked beyond the first attempt.
    progress->SetProgress(0.9f);
    EXPECT_TRUE(Warnings().empty());
    // The same must hold for bindings that have no target at all.
    UIProgress* empty = Make(UIProgress::Text | UIProgress::ImageFill | UIProgress::AnchoredPosition, [](UIProgress&) {});
    empty->SetProgress(0.5f);
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(UIProgressTest, ATextTargetOfAnotherTypeIsLookedUpAfresh) {
    auto* image = engine::GameObject::Create("NotText")->AddComponent<engine::Image>();
    auto* label = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
    UIProgress* progress = Make(UIProgress::Text, [&](UIProgress& p) { p.text.target = label; });
    progress->SetProgress(0.5f);
    EXPECT_EQ(label->text, "50");
    progress->text.target = image;  // no text of its own: left alone, not written through Text's operation
    progress->SetProgress(0.7f);
    // Going back to the label needs another lookup; if the result for the image were kept, the
    // text would stay at "50".
    progress->text.target = label;
    progress->SetProgress(0.9f);
    EXPECT_EQ(label->text, "90");
}

TEST_F(UIProgressTest, APositionSlidesFromEdgeToEdgeOfItsParentWhateverItsAnchor) {
    struct Case {
        bool horizontal;
        Vector2 anchor;
    };
    // Each case has its own handle and progress, covering both axes with anchors at the low
    // corner, the middle and the high corner.
    for (const Case& c : {Case{true, {0, 0}}, Case{true, {1, 1}}, Case{false, {0, 0}}, Case{false, {0.5f, 0.5f}},
                          Case{false, {1, 1}}}) {
        engine::RectTransform* handle = Handle(c.anchor);
        UIProgress* progress = Make(UIProgress::AnchoredPosition, [&](UIProgress& p) {
            p.anchoredPos.target = handle;
            p.anchoredPos.isHorz = c.horizontal;
        });
        const engine::Rect outer = panel->GetComponent<engine::RectTransform>()->rect();
        // At 0 the handle's low edge must meet the panel's, and at 1 its high edge. The travel is
        // therefore the panel's size less the handle's: 200 - 20 = 180 across, or 100 - 10 = 90
        // upwards.
        progress->progress = 0.0f;
        progress->Refresh();
        engine::Rect at = Edges(handle);
        EXPECT_FLOAT_EQ(c.horizontal ? at.x : at.y, c.horizontal ? outer.x : outer.y) << c.horizontal << c.anchor.x;
        progress->progress = 1.0f;
        progress->Refresh();
        at = Edges(handle);
        EXPECT_FLOAT_EQ(c.horizontal ? at.xMax() : at.yMax(), c.horizontal ? outer.xMax() : outer.yMax())
            << c.horizontal << c.anchor.x;
        // Removed so that the panel holds a single handle in each round.
        engine::Object::Destroy(handle->gameObject());
    }
}

TEST_F(UIProgressTest, ASizeBindingMovesTheUpperAnchor) {
    engine::RectTransform* handle = Handle({0, 0});
    UIProgress* progress = Make(UIProgress::AnchoredSize, [&](UIProgress& p) {
        p.anchorSize.target = handle;
        p.anchorSize.isHorz = true;
    });
    // Only the upper anchor's x follows the value. As the lower anchor stays at 0, the handle
    // spans 0.3 of the panel's width plus its fixed size delta.
    progress->SetProgress(0.3f);
    EXPECT_FLOAT_EQ(handle->anchorMax().x, 0.3f);
    EXPECT_FLOAT_EQ(handle->anchorMax().y, 0.0f);
    // The axis is read at each update, so switching it on a live binding takes effect with the
    // next value.
    progress->anchorSize.isHorz = false;
    progress->SetProgress(0.6f);
    EXPECT_FLOAT_EQ(handle->anchorMax().y, 0.6f);
}

}  // namespace
}  // namespace kit::test
