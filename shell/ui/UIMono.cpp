#include "shell/ui/UIMono.h"

namespace shell {

namespace {
// The component of type T behind a handler's argument: the component itself, or the one on the object.
template <class T>
T* Sender(engine::Object* sender) {
    if (auto* typed = dynamic_cast<T*>(sender)) return typed;
    if (auto* object = dynamic_cast<engine::GameObject*>(sender)) return object->GetComponent<T>();
    return nullptr;
}
}  // namespace

void UIMono::Fields(engine::FieldVisitor& v) {
    v("m_Txt", m_Txt);
    v("m_TMP", m_TMP);
    v("m_Img", m_Img);
    v("m_Btn", m_Btn);
    v("m_Rt", m_Rt);
    v("m_If", m_If);
    v("m_Go", m_Go);
}

void UIMono::Methods(engine::MethodTable& m) {
    m.Add("OnButtonEvent", &UIMono::OnButtonEvent);
    m.Add("OnInputFieldEnd", &UIMono::OnInputFieldEndFromScene);
    m.Add("OnToggleEvent", &UIMono::OnToggleEventFromScene);
}

void UIMono::OnInputFieldEndFromScene(engine::Object* sender) { OnInputFieldEnd(Sender<engine::InputField>(sender)); }

void UIMono::OnToggleEventFromScene(engine::Object* sender) { OnToggleEvent(Sender<engine::Toggle>(sender)); }

}  // namespace shell
