/*
 * Finds the graphics under a screen point by walking the object tree under each root overlay
 * canvas rather than by reading pixels. RaycastAll orders the canvases, flattens each tree into
 * drawing order and reads it backwards, so the first hit is the topmost. ButtonAt and Click both
 * build on that list.
 */
#include "engine/ui/UiRaycast.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
bool IsOverlay(const Canvas& canvas) {
    return canvas.renderMode == RenderMode::ScreenSpaceOverlay ||
           (canvas.renderMode == RenderMode::ScreenSpaceCamera && !canvas.worldCamera);
}

bool Covers(const Graphic& graphic, Vector2 point) {
    const RectTransform* rect = graphic.rectTransform();
    if (!rect) return false;
    const auto corners = rect->GetWorldCorners();
    // The test uses the upright box around the four corners, so a turned graphic catches more than
    // its shape: a square of side 100 turned by 45 degrees is hit across a box about 141 wide.
    Vector2 low(corners[0]), high(corners[0]);
    for (const Vector3& c : corners) {
        low = Vector2::Min(low, Vector2(c));
        high = Vector2::Max(high, Vector2(c));
    }
    return point.x >= low.x && point.x <= high.x && point.y >= low.y && point.y <= high.y;
}

// The graphics under `object` in drawing order (parents before children, siblings in order).
void CollectInDrawOrder(const Transform& object, std::vector<Graphic*>& out) {
    if (!object.gameObject()->activeInHierarchy()) return;
    for (Graphic* g : object.gameObject()->GetComponents<Graphic>()) out.push_back(g);
    for (const Transform* child : object.children()) CollectInDrawOrder(*child, out);
}
}  // namespace

std::vector<Graphic*> UiRaycast::RaycastAll(Vector2 screenPoint) {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : World::Get().FindObjectsOfType<Canvas>())
        if (canvas->isRootCanvas() && IsOverlay(*canvas)) canvases.push_back(canvas);
    // Topmost canvas first; among equals the one made later draws on top.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    // Reversing the stable ascending sort also flips equals: orders A 0, B 0, C 1 become C, B, A.
    std::reverse(canvases.begin(), canvases.end());

    std::vector<Graphic*> hits;
    for (Canvas* canvas : canvases) {
        std::vector<Graphic*> drawn;
        CollectInDrawOrder(*canvas->transform(), drawn);
        for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
            Graphic* g = *it;
            if (g->raycastTarget && g->isActiveAndEnabled() && CanvasGroup::AllowsRaycasts(*g->gameObject()) &&
                Covers(*g, screenPoint))
                hits.push_back(g);
        }
    }
    return hits;
}

Button* UiRaycast::ButtonAt(Vector2 screenPoint) {
    const auto hits = RaycastAll(screenPoint);
    // Only the topmost hit is asked, so a graphic with no button on it or its parents hides a
    // button beneath.
    return hits.empty() ? nullptr : hits.front()->GetComponentInParent<Button>();
}

bool UiRaycast::Click(Vector2 screenPoint) {
    // Taken before the tap, whose click may change what lies here.
    const bool hit = !RaycastAll(screenPoint).empty();
    EventSystem::Ensure()->Tap(screenPoint);
    return hit;
}

}  // namespace engine
