#pragma once
// Turns an element steadily about the view axis.
#include "engine/scene/Component.h"

namespace shell {

class UISimpleRotation : public engine::Component {
    ENGINE_TYPE(UISimpleRotation)
public:
    float RotationSpeed() const { return _rotationSpeed; }
    void SetRotationSpeed(float degreesPerSecond) { _rotationSpeed = degreesPerSecond; }
    // The current angle, in degrees within [0, 360].
    float angle() const { return _rot; }

    // `angle` brought back into [0, 360] by whole turns.
    static float Wrap(float angle);

    void Update() override;
    void Fields(engine::FieldVisitor& v) override;

private:
    float _rotationSpeed = 0.0f;  // degrees per second; negative turns clockwise
    float _rot = 0.0f;
};

}  // namespace shell
