/*
 * Opens the configured address when the click comes from the component's own button, whether bound
 * in code or by name from a scene file.
 */
#include "shell/ui/SimpleOpenURLBtn.h"

#include "engine/core/OpenURL.h"
#include "engine/scene/GameObject.h"

namespace shell {

void SimpleOpenURLBtn::Fields(engine::FieldVisitor& v) {
    v("_url", _url);
    v("_button", _button);
}

void SimpleOpenURLBtn::Methods(engine::MethodTable& m) {
    m.Add("OnClickButton_OpenUrlEvent", &SimpleOpenURLBtn::OnClickButton_OpenUrlEventFromScene);
}

void SimpleOpenURLBtn::OnClickButton_OpenUrlEvent(engine::Button* button) {
    // Null is tested first, since a null sender could otherwise match an unset _button.
    if (!button || _button.get() != button || _url.empty()) return;
    engine::URLOpener::Open(_url);
}

}  // namespace shell
