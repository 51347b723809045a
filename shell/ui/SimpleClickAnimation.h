#pragma once
// A bounce of the element's scale when its button is clicked (bind OnClickButton to the button's click).
#include "engine/core/AnimationCurve.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "shell/ui/ClickSender.h"

namespace shell {

class SimpleClickAnimation : public engine::Component {
    ENGINE_TYPE(SimpleClickAnimation)
public:
    enum class EAnimationStyle { Bounce = 0 };

    // The bounce's scale factor over its course: up to 1.2 early on, back to 1 at the end.
    static const engine::AnimationCurve BasicCurve;

    EAnimationStyle _style = EAnimationStyle::Bounce;
    float _duration = 0.25f;  // seconds
    engine::AnimationCurve _curve = BasicCurve;

    // Restarts the bounce while the object is active in the scene.
    void OnClickButton(engine::Button* button);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;

    const engine::Vector3& orgScale() const { return _orgScale; }

private:
    // The same, bound by name: a scene file hands over the button's object.
    void OnClickButtonFromScene(engine::Object* sender) { OnClickButton(ClickSender(sender)); }

    engine::Routine Bounce();

    engine::Vector3 _orgScale = engine::Vector3::one;
    engine::RoutineHandle _bounce;
};

}  // namespace shell
