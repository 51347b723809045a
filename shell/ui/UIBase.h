#pragma once
// A base for interface screens: it takes the clicks of its buttons and toggles and, unless a screen
// says otherwise, does nothing with them.
#include "engine/scene/Component.h"
#include "shell/ui/IClickEventable.h"

namespace shell {

class UIBase : public engine::Component, public IClickEventable {
    ENGINE_TYPE(UIBase)
public:
    void OnButtonEvent(engine::Button*) override {}
    void OnToggleEvent(engine::Toggle*) override {}
};

}  // namespace shell
