#pragma once
// What the interface's event dispatcher (EventSystem) tells the elements under the pointer, and the
// interfaces a component implements to hear it. The dispatcher looks for a handler from the topmost
// element hit up through its parents, so a button's picture may sit on a child of the button.
#include "engine/core/Vector2.h"

namespace engine {

class GameObject;

struct PointerEventData {
    Vector2 position;       // screen pixels, origin at the bottom left
    Vector2 pressPosition;  // where the pointer went down
    Vector2 delta;          // since the last pointer event
    // How fast the pointer moved over the last frame, in screen pixels per second.
    Vector2 velocity;
    bool dragging = false;
    // Whether the pointer goes on to a click if released now (a drag cancels it).
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};

// Down and up on the same element, without a drag in between.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};

class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};

class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};

// The selected element (the one that took the keyboard) hears typed characters and losing the selection.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    // A typed character: a Unicode code point, or '\b' for Backspace and '\n' for Return.
    virtual void OnCharacter(char32_t) {}
};

}  // namespace engine
