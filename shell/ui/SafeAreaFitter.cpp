/*
 * Turns the screen's safe area into anchor fractions and writes them to the element's
 * RectTransform. Awake applies them once, and LateUpdate checks again each frame, so a rotated
 * screen is followed. Refresh compares the area with the last one applied and does the work only
 * on a difference; AnchorsFor is pure arithmetic and touches no state.
 */
#include "shell/ui/SafeAreaFitter.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/view/Screen.h"

namespace shell {

namespace {
const engine::FieldRange kAreaTypeRange{0.0, 15.0, "an area type is a set of Top 1, Bottom 2, Left 4 and Right 8"};

bool Has(int type, int edge) { return (type & edge) != 0; }

// One axis of an outer fitter: the span outside the safe edges that are set.
void OuterAxis(bool low, bool high, float safeLow, float safeHigh, float& min, float& max) {
    // With safe edges at 0.05 and 0.9, the low edge alone gives 0 to 0.05 and the high edge alone
    // 0.9 to 1. Both together give 0.05 to 0.9, the same span as an inner fitter, and neither
    // gives the full 0 to 1.
    if (low && high) {
        min = safeLow;
        max = safeHigh;
    } else if (low) {
        min = 0.0f;
        max = safeLow;
    } else if (high) {
        min = safeHigh;
        max = 1.0f;
    } else {
        min = 0.0f;
        max = 1.0f;
    }
}
}  // namespace

void SafeAreaFitter::Fields(engine::FieldVisitor& v) {
    v("isOuter", isOuter);
    v("type", type, kAreaTypeRange);
}

SafeAreaFitter::Anchors SafeAreaFitter::AnchorsFor(bool isOuter, int type, float L, float R, float B, float T) {
    Anchors anchors;
    if (!isOuter) {
        // An edge that is not set stays on the screen's border: Vertical with B 0.05 and T 0.9
        // gives min (0, 0.05) and max (1, 0.9).
        anchors.min = {Has(type, Left) ? L : 0.0f, Has(type, Bottom) ? B : 0.0f};
        anchors.max = {Has(type, Right) ? R : 1.0f, Has(type, Top) ? T : 1.0f};
        return anchors;
    }
    OuterAxis(Has(type, Left), Has(type, Right), L, R, anchors.min.x, anchors.max.x);
    OuterAxis(Has(type, Bottom), Has(type, Top), B, T, anchors.min.y, anchors.max.y);
    return anchors;
}

void SafeAreaFitter::Awake() {
    if (!GetComponent<engine::RectTransform>())
        engine::Debug::LogError("[SafeAreaFitter.Awake] RectTransform 을 찾을 수 없습니다. object: " + gameObject()->name);
    Refresh();
}

void SafeAreaFitter::LateUpdate() { Refresh(); }

void SafeAreaFitter::Refresh() {
    const engine::Rect area = engine::Screen::safeArea();
    // Only a changed area gets past here, so a new type or isOuter shows at the next area change.
    if (area == lastSafeArea) return;
    auto* rect = GetComponent<engine::RectTransform>();
    if (!rect) return;
    // Stored only once a RectTransform is found, so an element without one tries again next frame.
    lastSafeArea = area;
    const auto safe = engine::SafeArea::AnchorsOf(area, engine::Screen::width(), engine::Screen::height());
    const Anchors anchors = AnchorsFor(isOuter, type, safe.min.x, safe.max.x, safe.min.y, safe.max.y);
    rect->SetAnchorMin(anchors.min);
    rect->SetAnchorMax(anchors.max);
}

}  // namespace shell
