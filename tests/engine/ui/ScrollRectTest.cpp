// The horizontal scroll view: its normalised position, dragging the content, and the coasting
// velocity that decays once let go and stops at the edges.
#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace engine::test {
namespace {

// A 1000-wide view at the screen's centre over a content 3000 wide (2000 to scroll).
class ScrollRectTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Canvas* canvas = OverlayCanvas();
        RectTransform* view = Element("View", canvas->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {1000, 400});
        view->gameObject()->AddComponent<Image>();
        // Anchored and pivoted at the view's left edge, so its anchored x is 0 at the left end and
        // 1000 - 3000 = -2000 at the right end.
        content = Element("Content", view->gameObject(), {0, .5f}, {0, .5f}, {0, .5f}, {3000, 400});
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->content = Ref<RectTransform>(content);
        scroll->onValueChanged.Add([this](Vector2 p) { heard.push_back(p.x); });
    }
    float ContentLeft() const { return content->anchoredPosition().x; }

    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
    std::vector<float> heard;
};

TEST_F(ScrollRectTest, TheNormalisedPositionRunsFromTheLeftEdgeToTheRightAndIsKeptWithin) {
    struct Case {
        float set, position, contentX;
    };
    // The content's x is -2000 times the position, so 0.25 gives -500. Values outside 0 to 1 are
    // clamped, and NaN counts as 0 instead of reaching the transform.
    for (const Case c : {Case{0.0f, 0.0f, 0.0f}, Case{0.25f, 0.25f, -500.0f}, Case{1.0f, 1.0f, -2000.0f},
                         Case{1.5f, 1.0f, -2000.0f}, Case{-2.0f, 0.0f, 0.0f}, Case{NAN, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.set);
        scroll->SetHorizontalNormalizedPosition(c.set);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.position, 1e-5f);
        EXPECT_NEAR(ContentLeft(), c.contentX, 1e-3f);
    }
    // Of the six sets, the first 0 changes nothing, 1.5 clamps to the 1 already there, and NaN
    // lands on the 0 that -2 left.
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 1.0f, 0.0f})) << "only changes are heard";
    content->SetSizeDelta({800, 400});
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0.0f) << "a content narrower than the view does not scroll";
}

TEST_F(ScrollRectTest, LetGoTheVelocityFallsByTheDecelerationRateEachSecondAndCarriesTheContent) {
    struct Case {
        float rate;
        float seconds;
    };
    for (const Case c : {Case{0.135f, 1.0f}, Case{0.5f, 2.0f}, Case{0.9f, 0.5f}}) {
        SCOPED_TRACE(c.rate);
        scroll->decelerationRate = c.rate;
        scroll->SetHorizontalNormalizedPosition(0.0f);
        const float v0 = -400.0f, dt = 0.05f;
        scroll->SetVelocity({v0, 0});
        float travelled = 0.0f;
        // Rounded, because a quotient such as 1 / 0.05 may fall just under 20 in floats and a
        // plain cast would lose a frame.
        const int frames = static_cast<int>(std::lround(c.seconds / dt));
        for (int i = 1; i <= frames; ++i) {
            // Each frame decays the velocity first and then moves by the new value. At rate 0.135
            // the first frame runs at about -362, not -400, and moves about 18 units. The sum
            // stays far from the 2000 limit in each case, so no edge cuts the coasting short.
            travelled += v0 * std::pow(c.rate, dt * static_cast<float>(i)) * dt;
            Frames(1, dt);
        }
        EXPECT_NEAR(scroll->velocity().x, v0 * std::pow(c.rate, c.seconds), 0.05f);
        EXPECT_NEAR(ContentLeft(), travelled, 0.05f);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), -travelled / 2000.0f, 1e-5f);
    }
}

TEST_F(ScrollRectTest, CoastingStopsAtAnEdgeBelowOneUnitASecondAndWithoutInertia) {
    // Before decay, one frame at this speed would be 50000 units, far past the 2000 there are.
    scroll->SetVelocity({-1e6f, 0});
    Frames(1, 0.05f);
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 1.0f);
    EXPECT_EQ(scroll->velocity().x, 0.0f) << "stopped at the right edge";
    EXPECT_EQ(heard.back(), 1.0f);

    scroll->SetHorizontalNormalizedPosition(0.5f);
    // Decay alone only approaches zero, so the exact 0 below needs the cut-off. The start is
    // mid-way so that no edge can be what stops it.
    scroll->SetVelocity({1.2f, 0});
    Frames(2, 0.5f);
    EXPECT_EQ(scroll->velocity().x, 0.0f);

    scroll->inertia = false;
    scroll->SetVelocity({300, 0});
    Frames(1, 0.05f);
    EXPECT_EQ(scroll->velocity().x, 0.0f);
    // With inertia the 300 would have moved the content by up to 15 units, or 0.0075 of the range.
    // The tolerance of 0.001 still admits the slight drift of the slow coasting above, at most 1.2
    // units or 0.0006.
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-3f);
}

TEST_F(ScrollRectTest, TheContentFollowsTheDragAndCoastsAtTheDragsVelocity) {
    EventSystem* events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    const Vector2 centre{540, 960};
    events->PointerDown(centre);
    Frames(1, 0.1f);
    events->PointerMove(centre + Vector2(-100, 0));
    Frames(1, 0.1f);
    // No frame follows this move before the checks: the content jumps to -300 at once, while the
    // velocity still holds the last frame's 100 / 0.1. The next frame measures the other 200
    // units, giving -2000, and letting go keeps that value.
    events->PointerMove(centre + Vector2(-300, 0));
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_NEAR(ContentLeft(), -300.0f, 1e-3f) << "the content moves with the finger";
    EXPECT_NEAR(scroll->velocity().x, -1000.0f, 0.5f) << "100 pixels over the last frame of 0.1 s";
    Frames(1, 0.1f);
    events->PointerUp();
    EXPECT_FALSE(scroll->isDragging());
    EXPECT_NEAR(scroll->velocity().x, -2000.0f, 0.5f);
    Frames(1, 0.1f);
    EXPECT_LT(ContentLeft(), -300.0f) << "it coasts on";

    // The content is still coasting here, but no frame runs before the last check, so only the
    // drag itself could move it, and a locked axis must ignore that.
    scroll->horizontal = false;
    const float before = ContentLeft();
    events->PointerDown(centre);
    events->PointerMove(centre + Vector2(200, 0));
    events->PointerUp();
    scroll->StopMovement();
    EXPECT_EQ(ContentLeft(), before);
}

TEST_F(ScrollRectTest, AContentWithARowOfItemsIsAsWideAsTheRow) {
    auto* row = content->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->spacing = 20;
    row->padding.left = row->padding.right = 200;
    for (int i = 0; i < 4; ++i) Element("Item" + std::to_string(i), content->gameObject(), {0, 1}, {0, 1}, {.5f, .5f}, {600, 300});
    scroll->RebuildContentLayout();
    // Padding at both ends, four items and the three gaps between them make 2860, replacing the
    // 3000 set at the start.
    EXPECT_FLOAT_EQ(content->rect().width, 200 + 4 * 600 + 3 * 20 + 200);
    // Item1 is placed by its centre, measured from the content's left edge: padding 200, Item0's
    // 600, one gap of 20 and half its own width, 1120 in all.
    EXPECT_NEAR(content->transform()->Find("Item1")->localPosition().x, 200 + 600 + 20 + 300, 1e-3f);
}

}  // namespace
}  // namespace engine::test
