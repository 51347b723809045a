/*
 * Scrolls a content rectangle sideways behind a viewport, by dragging, by coasting or by a
 * normalised position. Measure() expresses both in the viewport's own space, and these ways of
 * scrolling end in MoveContentTo(), which clamps to the edges and reports the change. A drag
 * records its start in OnBeginDrag, follows the pointer in OnDrag and leaves a velocity in
 * OnEndDrag, which LateUpdate then spends.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Below this many content units per second the coasting stops.
constexpr float kRestingSpeed = 1.0f;
}  // namespace

void ScrollRect::Fields(FieldVisitor& v) {
    v("content", content);
    v("viewport", viewport);
    v("horizontal", horizontal);
    v("inertia", inertia);
    v("decelerationRate", decelerationRate);
}

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* own = viewport.get()) return own;
    return GetComponent<RectTransform>();
}

// Takes the extent over four corners, so rotated or scaled content still measures right. Content
// 500 wide in a viewport of 200 gives a range of 300; content that fits gives 0. On false, span is
// left unset.
bool ScrollRect::Measure(Span& span) const {
    const RectTransform* view = viewRect();
    const RectTransform* moved = content.get();
    if (!view || !moved) return false;
    const auto corners = moved->GetWorldCorners();
    float low = view->transform()->InverseTransformPoint(corners[0]).x;
    float high = low;
    for (const Vector3& corner : corners) {
        const float x = view->transform()->InverseTransformPoint(corner).x;
        low = std::min(low, x);
        high = std::max(high, x);
    }
    const Rect area = view->rect();
    span.left = low;
    span.viewLeft = area.xMin();
    span.range = std::max(0.0f, (high - low) - area.width);
    return true;
}

float ScrollRect::horizontalNormalizedPosition() const {
    Span span;
    if (!Measure(span) || span.range <= 0.0f) return 0.0f;
    // 0 shows the content's left end, 1 its right end. With viewLeft -100, left -250 and range 300
    // this is 0.5.
    return (span.viewLeft - span.left) / span.range;
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) {
    Span span;
    if (!Measure(span)) return;
    StopMovement();
    // NaN and infinities count as 0.
    const float n = std::isfinite(value) ? Mathf::Clamp01(value) : 0.0f;
    MoveContentTo(span.viewLeft - n * span.range);
}

float ScrollRect::MoveContentTo(float left) {
    Span span;
    if (!Measure(span)) return left;
    // With viewLeft -100 and range 300, left stays within -400 to -100.
    const float kept = Mathf::Clamp(left, span.viewLeft - span.range, span.viewLeft);
    const float shift = kept - span.left;
    if (shift != 0.0f) {
        // The shift is along the viewport's x; the content's anchored position is in its parent's space.
        RectTransform* moved = content.get();
        const Transform* view = viewRect()->transform();
        // Subtracting two transformed points cancels the translation and keeps rotation and scale.
        const Vector3 worldShift = view->TransformPoint(Vector3(shift, 0, 0)) - view->TransformPoint(Vector3::zero);
        const Transform* parent = moved->transform()->parent();
        const Vector3 from = moved->transform()->position();
        const Vector3 to = from + worldShift;
        const Vector3 localShift = parent ? parent->InverseTransformPoint(to) - parent->InverseTransformPoint(from) : worldShift;
        moved->SetAnchoredPosition(moved->anchoredPosition() + Vector2(localShift.x, localShift.y));
    }
    NotifyIfMoved();
    return kept;
}

void ScrollRect::NotifyIfMoved() {
    const float now = horizontalNormalizedPosition();
    if (now == notified_) return;
    // Stored before the listeners run, so one that sets the same position again does not start
    // another round.
    notified_ = now;
    World::Guard(*this, "onValueChanged", [&] { onValueChanged.Invoke(Vector2(now, 0.0f)); });
}

void ScrollRect::RebuildContentLayout() {
    if (HorizontalLayoutGroup* row = FitContentToRow()) row->LayoutRebuild();
}

HorizontalLayoutGroup* ScrollRect::FitContentToRow() {
    RectTransform* moved = content.get();
    HorizontalLayoutGroup* row = moved ? moved->GetComponent<HorizontalLayoutGroup>() : nullptr;
    if (!row) return nullptr;
    const float width = row->preferredWidth();
    // Written only on a difference, as this runs every LateUpdate.
    if (moved->rect().width != width) moved->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, width);
    return row;
}

float ScrollRect::UnitsPerPixel() const {
    const RectTransform* view = viewRect();
    const float scale = view ? view->transform()->lossyScale().x : 1.0f;
    // A viewport scaled by 2 gives 0.5 units per pixel.
    return scale > 0.0f ? 1.0f / scale : 1.0f;
}

// Treats screen pixels as world units. Needs a viewport, which callers check first.
float ScrollRect::PointerX(Vector2 screenPoint) const {
    return viewRect()->transform()->InverseTransformPoint(Vector3(screenPoint.x, screenPoint.y, 0.0f)).x;
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    Span span;
    // When this returns early, dragging_ stays false and the rest of the drag is ignored.
    if (!horizontal || !Measure(span)) return;
    dragging_ = true;
    StopMovement();
    // From where the finger went down, so the content stays under it.
    dragStartPointer_ = PointerX(data.pressPosition);
    dragStartLeft_ = span.left;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!dragging_ || !content || !viewRect()) return;
    velocity_ = Vector2(data.velocity.x * UnitsPerPixel(), 0.0f);
    // Measured from the drag's start rather than summed per event, so after overshooting an edge
    // the content waits until the pointer comes back.
    MoveContentTo(dragStartLeft_ + (PointerX(data.position) - dragStartPointer_));
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
    if (!dragging_) return;
    dragging_ = false;
    velocity_ = Vector2(data.velocity.x * UnitsPerPixel(), 0.0f);
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    StopMovement();
}

void ScrollRect::LateUpdate() {
    // The row lays its items out in its own late step.
    FitContentToRow();
    if (!dragging_) {
        // Unscaled, so coasting does not depend on the game's time scale.
        const float dt = Time::unscaledDeltaTime;
        if (!inertia) StopMovement();
        if (velocity_.x != 0.0f && dt > 0.0f) {
            // decelerationRate is the share of speed left after one second, whatever the frame
            // rate: at 0.25, half a second turns 1000 into 500.
            velocity_.x *= Mathf::Pow(Mathf::Clamp01(decelerationRate), dt);
            if (std::abs(velocity_.x) < kRestingSpeed) velocity_.x = 0.0f;
            Span span;
            if (Measure(span)) {
                const float wanted = span.left + velocity_.x * dt;
                const float kept = Mathf::Clamp(wanted, span.viewLeft - span.range, span.viewLeft);
                // At an edge the content stops, before its listeners hear of the move.
                if (kept != wanted) velocity_.x = 0.0f;
                MoveContentTo(kept);
            }
        }
    }
    // Also catches moves made elsewhere, such as a resize by the row; after MoveContentTo it finds
    // nothing new.
    NotifyIfMoved();
}

}  // namespace engine
