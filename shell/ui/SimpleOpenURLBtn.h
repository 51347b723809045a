#pragma once
// A button that opens a web address in the browser (bind OnClickButton_OpenUrlEvent to its click).
#include <string>

#include "engine/scene/Component.h"
#include "shell/ui/ClickSender.h"
#include "engine/ui/Button.h"

namespace shell {

class SimpleOpenURLBtn : public engine::Component {
    ENGINE_TYPE(SimpleOpenURLBtn)
public:
    std::string _url;
    engine::Ref<engine::Button> _button;

    // Opens `_url` when `button` is this component's own button and the address is set; the engine's
    // opener refuses (and logs) anything but an http or https address.
    void OnClickButton_OpenUrlEvent(engine::Button* button);

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;

private:
    // The same, bound by name: a scene file hands over the button's object.
    void OnClickButton_OpenUrlEventFromScene(engine::Object* sender) { OnClickButton_OpenUrlEvent(ClickSender(sender)); }
};

}  // namespace shell
