/*
 * Start records the scale the element begins with and the span between the limits; each Update
 * sets the scale from those, so the pulse does not compound from frame to frame.
 */
#include "shell/ui/UISimpleScaler.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/FieldRanges.h"
#include "engine/scene/GameObject.h"

namespace shell {

namespace {
// A pulse of no length would divide by zero and never leave its first turn.
const engine::FieldRange kPulseDurationRange{0.001, 10000.0, "a pulse lasts 0.001 to 10000 seconds"};
}  // namespace

void UISimpleScaler::Fields(engine::FieldVisitor& v) {
    v("_scaleCurve", _scaleCurve);
    v("_minScale", _minScale, engine::kWorldRange);
    v("_maxScale", _maxScale, engine::kWorldRange);
    v("_scalingDuration", _scalingDuration, kPulseDurationRange);
}

void UISimpleScaler::Start() {
    if (_scaleCurve.length() == 0)
        engine::Debug::LogError("[UISimpleScaler.Start] _scaleCurve 가 비어 있습니다. object: " + gameObject()->name);
    _timer = 0.0f;
    _scaleDist = _maxScale - _minScale;
    _curScale = _minScale;
    _orgScale = transform()->localScale();
}

void UISimpleScaler::Update() {
    // With limits 0.8 and 1.2, a curve value of 0.5 gives 0.5 * 0.4 + 0.8 = 1.0.
    _curScale = _scaleCurve.Evaluate(_timer / _scalingDuration) * _scaleDist + _minScale;
    transform()->SetLocalScale(_orgScale * _curScale);
    _timer += engine::Time::deltaTime;
    // Subtracting instead of resetting keeps the overshoot: with a duration of 1, 1.02 goes on
    // from 0.02.
    if (_timer > _scalingDuration) _timer -= _scalingDuration;
}

}  // namespace shell
