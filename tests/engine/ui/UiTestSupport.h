/*
 * Gives UI tests a fixture, scene builders and comparison helpers. The fixture resets the runtime
 * and the screen around each case and registers the view and UI types before the test body runs. A
 * test can build a canvas, hang elements under its object, step the frame loop and compare the
 * world rectangles it reads back. The comparisons use non-fatal expectations, so one wrong value
 * doesn't hide the others.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Register.h"
#include "engine/view/Register.h"
#include "engine/view/Screen.h"

namespace engine::test {

// A clean runtime and the default 1080 x 1920 portrait screen for every case.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRuntime();
        Screen::ResetToDefaults();
        RegisterViewTypes();
        RegisterUiTypes();
    }
    // Resets again so that objects and screen changes from this case don't reach a later test with
    // another fixture.
    void TearDown() override {
        ResetRuntime();
        Screen::ResetToDefaults();
    }
    // Each step advances by the whole `dt`, so Frames(3) with the default covers 0.3 s. A count of
    // zero or less does nothing.
    void Frames(int count, float dt = 0.1f) {
        for (int i = 0; i < count; ++i) FrameLoop::Get().Step(dt);
    }
    // An element under `parent` (or at the root) with the given rectangle settings.
    static RectTransform* Element(const std::string& name, GameObject* parent, Vector2 anchorMin, Vector2 anchorMax,
                                  Vector2 pivot, Vector2 sizeDelta, Vector2 anchoredPosition = Vector2::zero) {
        GameObject* object = GameObject::Create(name);
        if (parent) object->transform()->SetParent(parent->transform(), false);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetPivot(pivot);
        rect->SetSizeDelta(sizeDelta);
        rect->SetAnchoredPosition(anchoredPosition);
        return rect;
    }
    static Canvas* OverlayCanvas(const std::string& name = "Canvas") {
        GameObject* object = GameObject::Create(name);
        object->AddComponent<RectTransform>();
        return object->AddComponent<Canvas>();
    }
};

inline void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x of " << actual.ToString("F3");
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y of " << actual.ToString("F3");
}

inline void ExpectRect(const Rect& actual, const Rect& expected, const char* what = "", float tolerance = 0.01f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString() << " " << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString() << " " << what;
    EXPECT_NEAR(actual.width, expected.width, tolerance) << actual.ToString() << " " << what;
    EXPECT_NEAR(actual.height, expected.height, tolerance) << actual.ToString() << " " << what;
}

// The element's world rectangle from its corners (bottom left to top right).
inline Rect WorldRect(const RectTransform& rect) {
    // Two opposite corners are enough only for an upright element. For a 2 x 2 square around the
    // origin after a counter-clockwise quarter turn, corner 0 is (1, -1) and corner 2 is (-1, 1),
    // so they are no longer minimum and maximum.
    const auto corners = rect.GetWorldCorners();
    return Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
}

}  // namespace engine::test
