/*
 * Exposes Input's sampled joystick direction to scene components and repairs an unusable radius
 * when the component wakes.
 */
#include "engine/input/FloatingJoystick.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"

namespace engine {

void FloatingJoystick::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("_radius", _radius);
}

void FloatingJoystick::Awake() {
    // NaN fails the comparison, but infinity passes it and needs the isfinite test.
    if (_radius > 0.0f && std::isfinite(_radius)) return;
    Debug::LogError("FloatingJoystick on '" + gameObject()->name +
                    "': _radius must be a positive number of pixels, got " + std::to_string(_radius) + "; using " +
                    std::to_string(kDefaultRadius));
    _radius = kDefaultRadius;
}

Vector2 FloatingJoystick::Direction() const { return Input::joystickDirection(); }

}  // namespace engine
