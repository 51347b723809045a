/*
 * Plays a scale curve over a fixed time on each click, always relative to the scale the element
 * had in Awake. A click reaches OnClickButton directly or through the name bound in Methods, and
 * starts the Bounce routine, whose handle is kept so that a new click or disabling can stop it.
 */
#include "shell/ui/SimpleClickAnimation.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace shell {

const engine::AnimationCurve SimpleClickAnimation::BasicCurve({
    engine::Keyframe(0.0f, 1.0f, 1.485121f, 1.485121f),
    engine::Keyframe(0.2984212f, 1.200003f, 0.01557483f, 0.01557483f),
    engine::Keyframe(1.0f, 1.0f, -0.5665656f, -0.5665656f),
});

void SimpleClickAnimation::Fields(engine::FieldVisitor& v) {
    v("_style", _style);
    v("_duration", _duration);
    v("_curve", _curve);
}

void SimpleClickAnimation::Methods(engine::MethodTable& m) {
    m.Add("OnClickButton", &SimpleClickAnimation::OnClickButtonFromScene);
}

void SimpleClickAnimation::Awake() { _orgScale = transform()->localScale(); }

// Disabling may have stopped a bounce halfway, leaving the element enlarged; this puts the resting
// scale back.
void SimpleClickAnimation::OnEnable() { transform()->SetLocalScale(_orgScale); }

void SimpleClickAnimation::OnDisable() { StopCoroutine(_bounce); }

void SimpleClickAnimation::OnClickButton(engine::Button*) {
    if (!gameObject()->activeInHierarchy() || _style != EAnimationStyle::Bounce) return;
    // Two routines running at once would both write the scale.
    StopCoroutine(_bounce);
    _bounce = StartCoroutine(Bounce());
}

engine::Routine SimpleClickAnimation::Bounce() {
    float elapsed = 0.0f;
    // A duration of zero or less skips the loop, and with it the division.
    while (elapsed < _duration) {
        transform()->SetLocalScale(_orgScale * _curve.Evaluate(elapsed / _duration));
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    // The last sample falls short of the curve's end, so the resting scale is set exactly.
    transform()->SetLocalScale(_orgScale);
}

}  // namespace shell
