#pragma once
// The joystick as the scene's components see it: the frame's direction from Input, split into its
// horizontal and vertical parts. Player control holds a reference to one of these. The host sizes its
// on-screen joystick from `_radius` (pixels of drag for full deflection).
#include "engine/core/Vector2.h"
#include "engine/scene/Component.h"

namespace engine {

class FloatingJoystick : public Component {
    ENGINE_TYPE(FloatingJoystick)
public:
    void Fields(FieldVisitor& v) override;
    // A radius that is not a positive number is reported and replaced by the default.
    void Awake() override;

    // x to the screen's right and y to its top, magnitude 0 to 1.
    Vector2 Direction() const;
    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }

    float radius() const { return _radius; }

private:
    static constexpr float kDefaultRadius = 100.0f;
    float _radius = kDefaultRadius;
};

}  // namespace engine
