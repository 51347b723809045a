/*
 * Turns pointer and character input into handler calls on interface elements. A press records the
 * objects of the gesture (hit, pressed, clickable), moves may turn it into a drag, and Release
 * ends it, whether it is reached from an up, a cancel, a disable or a second press. Any handler
 * may call back into the dispatcher or destroy objects, so state is stored before handlers run and
 * the references are read again afterwards.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiRaycast.h"

namespace engine {

namespace {

// Every dispatcher made and not yet destroyed, oldest first.
std::vector<Ref<EventSystem>>& Systems() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

template <class H>
bool Handles(const Component& component) {
    return dynamic_cast<const H*>(&component) && component.IsAlive() && component.isActiveAndEnabled();
}

// The nearest object at or above `start` with an active handler of kind H.
template <class H>
GameObject* HandlerObject(GameObject* start) {
    // A disabled handler does not stop the climb: the search goes on to the next parent that has
    // an active one.
    for (Transform* t = start ? start->transform() : nullptr; t; t = t->parent())
        for (const auto& component : t->gameObject()->components())
            if (Handles<H>(*component)) return t->gameObject();
    return nullptr;
}

// Calls `call` on each active handler of kind H on `object`. A handler may change the components or
// destroy the object: the ones present now are called while they last.
template <class H, class F>
void Execute(GameObject* object, const char* what, F&& call) {
    if (!object) return;
    // Collected as references first, since a handler that adds or removes components would upset a
    // loop over the live list.
    std::vector<Ref<Component>> receivers;
    for (const auto& component : object->components())
        if (Handles<H>(*component)) receivers.emplace_back(component.get());
    for (const Ref<Component>& ref : receivers) {
        Component* component = ref.get();
        // Tested again before each call, because an earlier receiver may have destroyed or
        // disabled this one.
        if (!component || !component->isActiveAndEnabled()) continue;
        World::Guard(*component, what, [&] { call(*dynamic_cast<H*>(component)); });
    }
}

GameObject* TopmostHit(Vector2 position) {
    const auto hits = UiRaycast::RaycastAll(position);
    return hits.empty() ? nullptr : hits.front()->gameObject();
}

}  // namespace

EventSystem* EventSystem::current() {
    auto& systems = Systems();
    // Destroyed dispatchers go first, so the front entry is the oldest one still there, even when
    // it is disabled.
    std::erase_if(systems, [](const Ref<EventSystem>& s) { return !s; });
    return systems.empty() ? nullptr : systems.front().get();
}

EventSystem* EventSystem::Ensure() {
    // A disabled dispatcher counts here too, so a scene that has switched its own off does not get
    // a second one that would let events through.
    if (EventSystem* system = current()) return system;
    return GameObject::Create("EventSystem")->AddComponent<EventSystem>();
}

void EventSystem::Fields(FieldVisitor& v) { v("pixelDragThreshold", pixelDragThreshold); }

void EventSystem::Awake() { Systems().emplace_back(this); }

void EventSystem::OnDestroy() {
    std::erase_if(Systems(), [this](const Ref<EventSystem>& s) { return !s || s.get() == this; });
}

void EventSystem::OnDisable() {
    // A gesture under way ends here (its release and drag end, no click), so no element is left
    // pressed or dragging while nothing gets through.
    if (!pressed_) return;
    // Release is called directly and not through PointerCancel, which does nothing once the
    // dispatcher is no longer delivering.
    data_.eligibleForClick = false;
    Release();
}

void EventSystem::Update() {
    const float dt = Time::unscaledDeltaTime;
    // Pixels per second over the last frame: 30 pixels in 0.02 s give 1500. The test on dt avoids
    // a division by zero.
    if (pressed_ && dt > 0.0f) data_.velocity = (data_.position - lastFramePosition_) / dt;
    lastFramePosition_ = data_.position;
}

bool EventSystem::PointerDown(Vector2 position) {
    if (!Delivering()) return false;
    if (pressed_) Release();  // a second finger down without the first one up: the first is over
    data_ = PointerEventData{};
    data_.position = data_.pressPosition = lastFramePosition_ = position;

    GameObject* hit = TopmostHit(position);
    GameObject* click = HandlerObject<IPointerClickHandler>(hit);
    GameObject* press = HandlerObject<IPointerDownHandler>(hit);
    if (!press) press = click;
    GameObject* selectable = HandlerObject<ISelectHandler>(hit);
    const bool taken = press || selectable || HandlerObject<IDragHandler>(hit);

    // The whole gesture is stored before the selection changes. If a deselect handler disables the
    // dispatcher, Release empties press_ and the pointer-down call below reaches nobody.
    pressed_ = true;
    hit_ = Ref<GameObject>(hit);
    press_ = Ref<GameObject>(press);
    click_ = Ref<GameObject>(click);
    drag_ = Ref<GameObject>();
    data_.eligibleForClick = click != nullptr;
    SetSelectedGameObject(selectable);
    Execute<IPointerDownHandler>(press_.get(), "OnPointerDown", [this](IPointerDownHandler& h) { h.OnPointerDown(data_); });
    return taken;
}

void EventSystem::PointerMove(Vector2 position) {
    if (!Delivering() || !pressed_) return;
    data_.delta = position - data_.position;
    // Updated below the threshold too, so the first OnDrag carries only the latest step. With a
    // threshold of 10, a press at x 100 moved to 106 (36 < 100) stays a press; at 112 (144) the
    // drag begins with a delta of 6, not 12.
    data_.position = position;
    if (!data_.dragging) {
        const float threshold = static_cast<float>(std::max(pixelDragThreshold, 0));
        if ((position - data_.pressPosition).sqrMagnitude() < threshold * threshold) return;
        GameObject* drag = HandlerObject<IDragHandler>(hit_.get());
        // With nothing to drag, the click stays possible however far the pointer goes; Release
        // decides by where it ends.
        if (!drag) return;
        data_.dragging = true;
        data_.eligibleForClick = false;
        drag_ = Ref<GameObject>(drag);
        if (GameObject* press = press_.get(); press && press != drag) {
            // Emptied before the call, so that Release does not send a second pointer-up to the
            // same object.
            press_ = Ref<GameObject>();
            Execute<IPointerUpHandler>(press, "OnPointerUp", [this](IPointerUpHandler& h) { h.OnPointerUp(data_); });
        }
        Execute<IBeginDragHandler>(drag_.get(), "OnBeginDrag", [this](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
    }
    // drag_ is read afresh: if OnBeginDrag ended the gesture, it is empty and no OnDrag follows.
    Execute<IDragHandler>(drag_.get(), "OnDrag", [this](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::PointerUp() {
    if (!Delivering() || !pressed_) return;
    Release();
}

void EventSystem::PointerCancel() {
    if (!Delivering() || !pressed_) return;
    data_.eligibleForClick = false;
    Release();
}

void EventSystem::Release() {
    // Cleared first: a handler may press again or disable the dispatcher.
    pressed_ = false;
    const Ref<GameObject> press = press_, click = click_, drag = drag_;
    press_ = click_ = drag_ = hit_ = Ref<GameObject>();
    // A copy, as a handler that presses again resets data_ while this release is still being
    // reported.
    PointerEventData data = data_;
    data.delta = Vector2::zero;
    Execute<IPointerUpHandler>(press.get(), "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // Compares the clickable objects, not the elements hit, so pressing a button's label and
    // releasing on its background still clicks.
    if (data.eligibleForClick && click && HandlerObject<IPointerClickHandler>(TopmostHit(data.position)) == click.get())
        Execute<IPointerClickHandler>(click.get(), "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    if (data.dragging)
        Execute<IEndDragHandler>(drag.get(), "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(data); });
}

bool EventSystem::Tap(Vector2 position) {
    const bool taken = PointerDown(position);
    // Does nothing when the press was not delivered, since pressed_ is then unset or delivery is
    // off.
    PointerUp();
    return taken;
}

void EventSystem::Character(char32_t character) {
    if (!Delivering() || !selected_) return;
    Execute<ISelectHandler>(selected_.get(), "OnCharacter", [character](ISelectHandler& h) { h.OnCharacter(character); });
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (selected_.get() == object) return;
    const Ref<GameObject> previous = selected_;
    // Set before OnDeselect runs, so a handler that asks for the selection already sees the new
    // one.
    selected_ = Ref<GameObject>(object);
    Execute<ISelectHandler>(previous.get(), "OnDeselect", [](ISelectHandler& h) { h.OnDeselect(); });
    // OnDeselect may have moved the selection on or destroyed the object; OnSelect is then left
    // out.
    if (object && selected_.get() == object)
        Execute<ISelectHandler>(object, "OnSelect", [](ISelectHandler& h) { h.OnSelect(); });
}

}  // namespace engine
