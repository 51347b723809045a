#pragma once
// The interface's input event dispatcher. Hosts hand it the pointer (one finger or the mouse's left
// button) and typed characters; it finds the element under the pointer with the interface raycast
// (UiRaycast) and calls the handlers of PointerEvents.h on the topmost element that has them, looking
// from the element hit up through its parents:
//  - down: IPointerDownHandler (the element pressed; a click handler alone counts as pressed too);
//    the selection moves to the element pressed, or is dropped when it has no ISelectHandler;
//  - moves while down: once the pointer has left its press point by `pixelDragThreshold`, the nearest
//    IDragHandler above the element hit hears OnBeginDrag, then OnDrag for each move; a drag cancels
//    the click, and an element pressed that is not the one dragged hears its pointer-up at once;
//  - up: IPointerUpHandler on the element pressed; IPointerClickHandler when no drag began and the
//    pointer is released over the same clickable element; OnEndDrag when a drag was going on;
//  - characters go to the selected element's ISelectHandler.
// Handlers count when their component is enabled on an active object.
//
// The current dispatcher is the first one made that is still there (EventSystem::current()); a scene
// disables it (SetEnabled(false), or its object inactive) to let no interface event through, as the
// loading screen does while it changes scenes. A scene without a dispatcher of its own gets one made at
// the first pointer input (Ensure), so scene files need not list one.
#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class EventSystem final : public Component {
    ENGINE_TYPE(EventSystem)
public:
    int pixelDragThreshold = 10;

    // The current dispatcher, or null when there is none.
    static EventSystem* current();
    // The current dispatcher, made on an object of its own when there is none.
    static EventSystem* Ensure();

    // Host side, in screen pixels. Down answers whether an element with a pointer handler took the
    // pointer (so it is not also a touch on the game); nothing is taken while the dispatcher is disabled.
    bool PointerDown(Vector2 position);
    void PointerMove(Vector2 position);
    // At the last position the pointer had.
    void PointerUp();
    // The pointer went away (the window lost the focus): released, no click.
    void PointerCancel();
    void Character(char32_t character);

    // A press and release at one point, as a tap on the screen.
    bool Tap(Vector2 position);

    bool isPointerHeld() const { return pressed_; }
    bool isDragging() const { return pressed_ && data_.dragging; }
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Moves the selection: the element losing it hears OnDeselect, the new one OnSelect.
    void SetSelectedGameObject(GameObject* object);

    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Measures the pointer's velocity over the frame.
    void Update() override;

private:
    bool Delivering() const { return isActiveAndEnabled(); }
    void Release();

    PointerEventData data_;
    bool pressed_ = false;
    Ref<GameObject> hit_;       // the element under the pointer when it went down
    Ref<GameObject> press_;     // the element that heard the down (or the clickable one)
    Ref<GameObject> click_;     // the clickable element, if any
    Ref<GameObject> drag_;      // the element dragged, once a drag began
    Ref<GameObject> selected_;
    Vector2 lastFramePosition_;
};

}  // namespace engine
