#pragma once
// An on/off switch. A click (the pointer released over it, or Click) flips it while it is interactable
// (as a Button: its own flag, active and enabled, every canvas group above allowing interaction). Each
// change of the value shows or hides `graphic` (the check mark) and then runs the scene's
// `onValueChanged` calls and the listeners code added, in that order, with the new value.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Methods.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;

class Toggle final : public Component, public IPointerClickHandler {
    ENGINE_TYPE(Toggle)
public:
    bool interactable = true;
    Ref<Graphic> graphic;
    EventList onValueChanged;

    bool isOn() const { return isOn_; }
    // Changes the value and, when it changed, tells the listeners.
    void SetIsOn(bool on);
    // Changes the value and the check mark, telling nobody.
    void SetIsOnWithoutNotify(bool on);
    bool IsInteractable() const;
    // What a click does: flips the value while interactable.
    void Click();

    int AddValueChangedListener(std::function<void(bool)> listener) { return listeners_.Add(std::move(listener)); }
    void RemoveValueChangedListener(int token) { listeners_.Remove(token); }

    void OnPointerClick(PointerEventData&) override { Click(); }
    void Awake() override { ShowGraphic(); }
    void Fields(FieldVisitor& v) override;
    void Methods(MethodTable& m) override;

private:
    void ShowGraphic();

    bool isOn_ = true;
    UiEvent<bool> listeners_;
};

}  // namespace engine
