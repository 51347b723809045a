#pragma once
// A horizontally scrolling view: `content` (an element inside `viewport`, the scroll view's own
// rectangle when none is set) follows the pointer dragged across it, and once let go coasts on at the
// velocity it had, which falls by `decelerationRate` each second (0.135: 13.5 % of it left after a
// second) until it is below 1 unit per second. The content stays within the viewport's edges: a
// content at an edge stops there. With a HorizontalLayoutGroup on the content, the content's width is
// the row's (the items side by side), kept up every frame.
//
// The position is normalised: 0 with the content's left edge on the viewport's, 1 with its right edge
// on the viewport's right (0 as well when the content is not wider than the viewport). Every change of
// it is heard by the onValueChanged listeners (x: the normalised position, y: 0), whether the pointer,
// the coasting or code moved it.
#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class HorizontalLayoutGroup;
class RectTransform;

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    ENGINE_TYPE(ScrollRect)
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;  // false: the pointer does not move the content
    bool inertia = true;
    float decelerationRate = 0.135f;

    UiEvent<Vector2> onValueChanged;

    float horizontalNormalizedPosition() const;
    // Moves the content there (limited to [0, 1]) and stops its coasting.
    void SetHorizontalNormalizedPosition(float value);
    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), 0.0f}; }
    // Content units per second, as the content moves (positive: to the right).
    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 value) { velocity_ = Vector2(value.x, 0.0f); }
    void StopMovement() { velocity_ = Vector2::zero; }
    bool isDragging() const { return dragging_; }

    // Sizes the content to its row of items and lays them out at once.
    void RebuildContentLayout();
    // The viewport's rectangle (the scroll view's own without one).
    RectTransform* viewRect() const;

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

    void Fields(FieldVisitor& v) override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Span {
        float left = 0.0f;   // the content's left edge in viewport space
        float range = 0.0f;  // how far it can move: content width - viewport width, 0 at least
        float viewLeft = 0.0f;
    };
    bool Measure(Span& span) const;
    // The content as wide as the row on it; answers the row (null without one).
    HorizontalLayoutGroup* FitContentToRow();
    // Puts the content's left edge at `left` (in viewport space), kept within the edges; answers where
    // it went.
    float MoveContentTo(float left);
    // Viewport units per screen pixel.
    float UnitsPerPixel() const;
    // A screen point's x in viewport space.
    float PointerX(Vector2 screenPoint) const;
    void NotifyIfMoved();

    Vector2 velocity_;
    bool dragging_ = false;
    float dragStartPointer_ = 0.0f;
    float dragStartLeft_ = 0.0f;
    float notified_ = 0.0f;  // the normalised position the listeners last heard
};

}  // namespace engine
