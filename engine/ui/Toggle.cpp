/*
 * Flips or sets an on/off value; a click and SetIsOn both end in SetIsOnWithoutNotify, which
 * stores the value and updates the check mark before the scene's calls and then the code listeners
 * run.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::Fields(FieldVisitor& v) {
    v("interactable", interactable);
    v("isOn", isOn_);
    v("graphic", graphic);
    v("onValueChanged", onValueChanged);
}

void Toggle::Methods(MethodTable& m) {
    m.Add("SetIsOn", &Toggle::SetIsOn);
    m.Add("Click", &Toggle::Click);
}

bool Toggle::IsInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(*gameObject());
}

void Toggle::Click() {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::SetIsOn(bool on) {
    // Setting the current value ends here, so a listener may call SetIsOn with the value it was
    // told without starting a loop.
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    // A listener may destroy the toggle: the code listeners present now still hear the value.
    const Ref<Toggle> self(this);
    World::Guard(*this, "onValueChanged", [this] { onValueChanged.Invoke(); });
    if (!self) return;
    World::Guard(*this, "onValueChanged", [this, on] { listeners_.Invoke(on); });
}

void Toggle::ShowGraphic() {
    if (Graphic* mark = graphic.get()) mark->SetEnabled(isOn_);
}

}  // namespace engine
