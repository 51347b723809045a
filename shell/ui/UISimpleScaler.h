#pragma once
// Pulses an element's scale between a minimum and a maximum along a curve, over and over.
#include "engine/core/AnimationCurve.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace shell {

class UISimpleScaler : public engine::Component {
    ENGINE_TYPE(UISimpleScaler)
public:
    engine::AnimationCurve _scaleCurve;  // over 0..1: 0 is the minimum, 1 the maximum

    // Only stored: the span of the pulse is taken at start, so a later maximum does not change it and a
    // later minimum shifts it.
    float MinScale() const { return _minScale; }
    void SetMinScale(float value) { _minScale = value; }
    float MaxScale() const { return _maxScale; }
    void SetMaxScale(float value) { _maxScale = value; }
    float curScale() const { return _curScale; }

    void Start() override;
    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

    float _minScale = 0.0f;
    float _maxScale = 0.0f;
    float _scalingDuration = 1.0f;  // seconds

private:
    float _curScale = 1.0f;
    float _scaleDist = 0.0f;
    float _timer = 0.0f;
    engine::Vector3 _orgScale = engine::Vector3::one;
};

}  // namespace shell
