/*
 * Checks how an element's rectangle follows from its anchors, pivot, size and anchored position,
 * first under a plain parent and then on canvases that fill a screen or a camera view. The
 * anchored position and size are what is kept; places in the world are worked out from them, so
 * changes to the parent, the screen or the scale show without a frame being run. rect() is
 * measured from the element's own pivot, while WorldRect gives the place where it lands. The
 * canvas tests use a screen of 1080 x 1920 pixels with its origin at the lower left.
 */
#include "UiTestSupport.h"
#include "engine/ui/SafeArea.h"

namespace engine::test {

// Elements under a 400 x 200 parent centred on the origin.
class RectLayout : public UiTest {
protected:
    RectTransform* parent = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        // Spans -200 to 200 across and -100 to 100 up; the expected numbers below are worked out
        // from these edges.
        parent = Element("Panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200});
    }
};

TEST_F(RectLayout, RectComesFromAnchorsPivotAndSize) {
    // The size is the span between the anchors plus sizeDelta: stretched, 400 - 20 = 380. The
    // anchored position leads from the anchor to the pivot. For the top left case the anchor is
    // (-200, 100), so the pivot lands at (-190, 95) and the 20 high element hangs down from it to
    // 75.
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
        Rect rect;       // in the element's own space
        Rect world;      // where it lands (the parent sits at the origin, unscaled)
    } cases[] = {
        {"centred, fixed size", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {0, 0},
         {-50, -25, 100, 50}, {-50, -25, 100, 50}},
        {"stretched with a margin", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -10}, {0, 0},
         {-190, -95, 380, 190}, {-190, -95, 380, 190}},
        {"top left corner, 10 in and 5 down", {0, 1}, {0, 1}, {0, 1}, {50, 20}, {10, -5},
         {0, -20, 50, 20}, {-190, 75, 50, 20}},
        {"right half, pivot on its left edge", {.5f, 0}, {1, 1}, {0, .5f}, {0, 0}, {0, 0},
         {0, -100, 200, 200}, {0, -100, 200, 200}},
        {"bottom edge strip, lifted", {0, 0}, {1, 0}, {.5f, 0}, {0, 30}, {0, 12},
         {-200, 0, 400, 30}, {-200, -88, 400, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform* child = Element(c.what, parent->gameObject(), c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.anchored);
        ExpectRect(child->rect(), c.rect);
        ExpectRect(WorldRect(*child), c.world);
        ExpectNear(child->anchoredPosition(), c.anchored);
    }
}

TEST_F(RectLayout, AnchoredPositionHoldsWhenTheParentResizes) {
    RectTransform* badge = Element("Badge", parent->gameObject(), {1, 1}, {1, 1}, {1, 1}, {40, 40}, {-10, -10});
    // The parent's corner is (200, 100). Ten in from it puts the badge's top right at (190, 90),
    // and its size of 40 puts the lower left at (150, 50).
    ExpectRect(WorldRect(*badge), {150, 50, 40, 40});
    parent->SetSizeDelta({600, 300});
    ExpectRect(WorldRect(*badge), {250, 100, 40, 40}, "still 10 in from the top right corner");
    ExpectNear(badge->anchoredPosition(), {-10, -10});
}

TEST_F(RectLayout, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform* icon = Element("Icon", parent->gameObject(), {0, 0}, {0, 0}, {.5f, .5f}, {20, 20}, {30, 30});
    icon->transform()->SetPosition({5, 5, 0});  // the world is the parent's space here
    // The anchor is the parent's lower left corner at (-200, -100), so a pivot at (5, 5) is (205,
    // 105) away from it.
    ExpectNear(icon->anchoredPosition(), {205, 105});
    parent->SetSizeDelta({200, 100});
    // The corner is now (-100, -50), which puts the pivot at (105, 55) and the lower left edge 10
    // less each way.
    ExpectRect(WorldRect(*icon), {95, 45, 20, 20}, "the moved place is kept relative to the anchor");
}

TEST_F(RectLayout, PivotAndAnchorChangesKeepTheAnchoredPosition) {
    RectTransform* child = Element("Child", parent->gameObject(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 100}, {10, 0});
    // The pivot point stays 10 right of the anchor and the rectangle moves around it: its lower
    // left goes from (-40, -50) to (10, 0).
    child->SetPivot({0, 0});
    ExpectNear(child->anchoredPosition(), {10, 0});
    ExpectRect(WorldRect(*child), {10, 0, 100, 100});
    // Both anchors have to move; with only one moved the element would stretch between them. The
    // offset of (10, 0) then counts from the corner at (-200, -100).
    child->SetAnchorMin({0, 0});
    child->SetAnchorMax({0, 0});
    ExpectRect(WorldRect(*child), {-190, -100, 100, 100});
}

TEST_F(RectLayout, OffsetsInsetAStretchedChild) {
    RectTransform* child = Element("Inset", parent->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0});
    // Offsets run from the anchored edges to the element's own, so insets at the right and top are
    // negative. The result spans -190 to 170 and -80 to 60.
    child->SetOffsetMin({10, 20});
    child->SetOffsetMax({-30, -40});
    ExpectRect(WorldRect(*child), {-190, -80, 360, 140});
    ExpectNear(child->offsetMin(), {10, 20});
    ExpectNear(child->offsetMax(), {-30, -40});
    // Sets the width itself, whatever the anchors are. On this stretched child that is not the
    // same as a sizeDelta of 100, which would give 500.
    child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_NEAR(child->rect().width, 100, 0.01f);
}

TEST_F(RectLayout, CopiesKeepTheirRectangles) {
    RectTransform* child = Element("Tile", parent->gameObject(), {0, 1}, {0, 1}, {0, 1}, {50, 20}, {10, -5});
    GameObject* copy = World::Get().Instantiate(*child->gameObject(), parent->transform());
    auto* copied = copy->GetComponent<RectTransform>();
    ASSERT_NE(copied, nullptr);
    ExpectRect(WorldRect(*copied), WorldRect(*child));
    RectTransform* other = Element("Other", nullptr, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 100});
    // Under the smaller parent the anchor is (-50, 50), so the pivot lands at (-40, 45) and the
    // bottom edge at 25.
    GameObject* moved = World::Get().Instantiate(*child->gameObject(), other->transform());
    ExpectNear(moved->GetComponent<RectTransform>()->anchoredPosition(), {10, -5});
    ExpectRect(WorldRect(*moved->GetComponent<RectTransform>()), {-40, 25, 50, 20}, "laid out in the new parent");
}

TEST_F(UiTest, OverlayCanvasCoversTheScreenInPixels) {
    Canvas* canvas = OverlayCanvas();
    RectTransform* full = Element("Full", canvas->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0});
    RectTransform* corner = Element("TopRight", canvas->gameObject(), {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-20, -20});
    ExpectRect(WorldRect(*full), {0, 0, 1080, 1920});
    ExpectRect(WorldRect(*corner), {960, 1850, 100, 50});

    // The canvas now measures 540 x 960 units, each two pixels wide. The corner element's margin
    // doubles as well as its size: 1080 - 40 - 200 = 840.
    canvas->scaleFactor = 2.0f;
    ExpectRect(full->rect(), {-270, -480, 540, 960}, "interface units");
    ExpectRect(WorldRect(*full), {0, 0, 1080, 1920}, "still the whole screen");
    ExpectRect(WorldRect(*corner), {840, 1780, 200, 100}, "twice as big in pixels");

    canvas->scaleFactor = 1.0f;
    // Turning the screen moves the anchor to (1920, 1080), and the margin of 20 and the size stay
    // as they were.
    Screen::SetResolution(1920, 1080, false);
    ExpectRect(WorldRect(*full), {0, 0, 1920, 1080});
    ExpectRect(WorldRect(*corner), {1800, 1010, 100, 50}, "follows the turned screen's corner");
}

TEST_F(UiTest, CanvasScalerFitsTheReferenceLayout) {
    Canvas* canvas = OverlayCanvas();
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    Screen::SetResolution(540, 960, false);
    EXPECT_FLOAT_EQ(canvas->EffectiveScaleFactor(), 0.5f);
    RectTransform* full = Element("Full", canvas->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0});
    ExpectRect(full->rect(), {-540, -960, 1080, 1920}, "laid out at the reference size");
    // Weighs width and height equally. A plain average of the scales 1 and 0.5 would give 0.75
    // instead.
    scaler->matchWidthOrHeight = 0.5f;
    Screen::SetResolution(1080, 960, false);  // width x1, height x0.5: the blend in log space is 2^-0.5
    EXPECT_NEAR(canvas->EffectiveScaleFactor(), 0.70711f, 0.0001f);
    canvas->scaleFactor = -3.0f;
    // With the scaler off the canvas's own factor counts again; being -3, it is replaced by 1.
    scaler->SetEnabled(false);
    EXPECT_FLOAT_EQ(canvas->EffectiveScaleFactor(), 1.0f) << "a scale that is not positive is not used";
}

TEST_F(UiTest, CameraCanvasFillsTheCameraView) {
    GameObject* eye = GameObject::Create("Camera");
    auto* camera = eye->AddComponent<Camera>();
    eye->transform()->SetPosition({0, 0, -10});
    Canvas* canvas = OverlayCanvas();
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = Ref<Camera>(camera);
    canvas->planeDistance = 5.0f;
    RectTransform* full = Element("Full", canvas->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0});
    const auto corners = full->GetWorldCorners();
    // Corner 0 is the lower left and corner 2 the upper right. Projected, they must land on the
    // screen's own corners, with a depth equal to the plane distance of 5.
    const Vector3 low = camera->WorldToScreenPoint(corners[0]), high = camera->WorldToScreenPoint(corners[2]);
    EXPECT_NEAR(low.x, 0, 0.1f);
    EXPECT_NEAR(low.y, 0, 0.1f);
    EXPECT_NEAR(high.x, 1080, 0.1f);
    EXPECT_NEAR(high.y, 1920, 0.1f);
    EXPECT_NEAR(low.z, 5, 0.001f);
}

TEST_F(UiTest, SafeAreaPanelKeepsClearOfTheNotch) {
    Canvas* canvas = OverlayCanvas();
    RectTransform* safe = Element("Safe", canvas->gameObject(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0});
    safe->SetFitSafeArea(true);
    // Fixed to the middle of the top edge of the safe panel, so it moves only because the panel
    // does.
    RectTransform* money = Element("Money", safe->gameObject(), {.5f, 1}, {.5f, 1}, {.5f, 1}, {300, 80});
    // The area's top edge is at 80 + 1750 = 1830. The 80 high element hangs below it at 1750, and
    // starts at 540 - 150 = 390.
    Screen::SetSafeArea(Rect(0, 80, 1080, 1750));
    ExpectRect(WorldRect(*safe), {0, 80, 1080, 1750});
    ExpectRect(WorldRect(*money), {390, 1750, 300, 80}, "hangs from the safe area's top edge");
    Screen::SetSafeArea(Rect(0, 0, 1080, 1920));
    ExpectRect(WorldRect(*money), {390, 1840, 300, 80});
}

TEST(SafeAreaAnchors, FractionsOfTheScreen) {
    // Anchors are the area's edges divided by the screen size: 96 / 1920 = 0.05 and (96 + 1728) /
    // 1920 = 0.95. A screen of size 0 cannot be divided by and gives the full 0 to 1 range.
    struct Case {
        Rect area;
        int width, height;
        Vector2 min, max;
    } cases[] = {
        {{0, 0, 1080, 1920}, 1080, 1920, {0, 0}, {1, 1}},
        {{0, 96, 1080, 1728}, 1080, 1920, {0, 0.05f}, {1, 0.95f}},
        {{132, 0, 2268, 1080}, 2400, 1080, {0.055f, 0}, {1, 1}},
        {{10, 10, 20, 20}, 0, 0, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        const SafeArea::Anchors anchors = SafeArea::AnchorsOf(c.area, c.width, c.height);
        ExpectNear(anchors.min, c.min, 0.0001f);
        ExpectNear(anchors.max, c.max, 0.0001f);
    }
}

}  // namespace engine::test
