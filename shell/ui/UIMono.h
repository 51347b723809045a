#pragma once
// A base for interface screens: the scene lists the screen's elements (labels, rich labels, pictures,
// buttons, rectangles, input fields and objects) and binds their events to the handlers here, which do
// nothing unless a screen says otherwise. The callback types below are what screens hand each other;
// the NULL_ handlers are their do-nothing defaults.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Toggle.h"

namespace shell {

class UIMono : public engine::Component {
    ENGINE_TYPE(UIMono)
public:
    using Event_UIVisible = std::function<void()>;
    using Event_UISetWithInt = std::function<void(int)>;
    using Event_UISetWithInt2 = std::function<void(int, int)>;
    using Event_UISetWithBool = std::function<void(bool)>;
    using Event_ButtonClick = std::function<void()>;
    using Event_ButtonClickWithBool = std::function<void(bool)>;
    using Event_ButtonClickWithInt = std::function<void(int)>;
    using Event_ButtonClickWithInt2 = std::function<void(int, int)>;
    using Event_ButtonClickWithIB = std::function<void(int, bool)>;
    using Event_ButtonClickWithString = std::function<void(const std::string&)>;
    using Event_ButtonClickWithString2 = std::function<void(const std::string&, const std::string&)>;

    static void NULL_Event_UIVisible() {}
    static void NULL_Event_UISetWithInt(int) {}
    static void NULL_Event_UISetWithInt2(int, int) {}
    static void NULL_Event_ButtonClickWithIB(int, bool) {}
    static void NULL_Event_UISetWithBool(bool) {}
    static void NULL_Event_ButtonClickWithString(const std::string&) {}

    std::vector<engine::Ref<engine::Text>> m_Txt;
    std::vector<engine::Ref<engine::RichText>> m_TMP;
    std::vector<engine::Ref<engine::Image>> m_Img;
    std::vector<engine::Ref<engine::Button>> m_Btn;
    std::vector<engine::Ref<engine::RectTransform>> m_Rt;
    std::vector<engine::Ref<engine::InputField>> m_If;
    std::vector<engine::Ref<engine::GameObject>> m_Go;
    // Its own rectangle, found at creation (not a scene value).
    engine::Ref<engine::RectTransform> m_Transform;

    virtual void OnButtonEvent(int) {}
    virtual void OnInputFieldEnd(engine::InputField*) {}
    virtual void OnToggleEvent(engine::Toggle*) {}

    void Awake() override { m_Transform = engine::Ref<engine::RectTransform>(GetComponent<engine::RectTransform>()); }
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;

private:
    // Scene files bind an element's event with its object as the argument.
    void OnInputFieldEndFromScene(engine::Object* sender);
    void OnToggleEventFromScene(engine::Object* sender);
};

}  // namespace shell
