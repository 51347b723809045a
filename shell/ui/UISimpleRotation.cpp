#include "shell/ui/UISimpleRotation.h"

#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace shell {

namespace {
const engine::FieldRange kRotationSpeedRange{-100000.0, 100000.0,
                                             "a rotation speed is -100000 to 100000 degrees per second"};
}  // namespace

void UISimpleRotation::Fields(engine::FieldVisitor& v) { v("_rotationSpeed", _rotationSpeed, kRotationSpeedRange); }

float UISimpleRotation::Wrap(float angle) {
    if (angle > 360.0f) angle -= 360.0f;
    else if (angle < 0.0f) angle += 360.0f;
    // A step of more than a turn (a fast speed, a long frame) would leave the angle outside and let it
    // grow without bound; the remainder of a turn brings it back.
    if (angle > 360.0f || angle < 0.0f) {
        angle = std::fmod(angle, 360.0f);
        if (angle < 0.0f) angle += 360.0f;
    }
    return angle;
}

void UISimpleRotation::Update() {
    _rot = Wrap(_rot + engine::Time::deltaTime * _rotationSpeed);
    transform()->SetLocalRotation(engine::Quaternion::Euler(0.0f, 0.0f, _rot));
}

}  // namespace shell
