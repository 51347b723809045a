#pragma once
// The button behind a click handler's argument. A scene file binds a button's click with the button's
// object as the argument (scene files name objects), code with the button itself; both mean the button.
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace shell {

inline engine::Button* ClickSender(engine::Object* sender) {
    if (auto* button = dynamic_cast<engine::Button*>(sender)) return button;
    if (auto* object = dynamic_cast<engine::GameObject*>(sender)) return object->GetComponent<engine::Button>();
    return nullptr;
}

}  // namespace shell
