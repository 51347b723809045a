#pragma once
// The screen arrow near the player: while the guidance target is off screen it turns toward the target
// and slides toward the screen edge, a tenth of the screen distance out and never more than 200 units;
// while the target is on screen it hides and the target's own marker shows instead.
#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"

namespace game {

class ArrowControl final : public engine::Component {
    ENGINE_TYPE(ArrowControl)
public:
    // How far out the arrow sits, as a share of the screen distance to the target.
    static constexpr float DISTANCE_SHARE = 0.1f;
    static constexpr float MAX_DISTANCE = 200.0f;
    static constexpr float RAD_TO_DEG = 57.29578f;

    void Fields(engine::FieldVisitor& v) override;
    void Update() override;

    // Off screen: outside [0, width] x [0, height] in pixels; depth is not tested.
    static bool IsOffScreen(const engine::Vector3& screenPoint, int screenWidth, int screenHeight);

    const engine::Vector3& arrowScreenPoint() const { return _arrowScreenPoint; }
    const engine::Vector3& objScreenPos() const { return _objScreenPos; }
    float angleDeg() const { return _angleDeg; }

private:
    void Rotate();
    void Move();
    void SetArrowShown(bool shown);

    engine::Ref<engine::Transform> _arrow;
    engine::Vector3 _arrowScreenPoint;
    engine::Vector3 _objScreenPos;
    float _angleRad = 0.0f;
    float _angleDeg = 0.0f;
    engine::Vector3 _direction;
    // The last target found without a marker, so that the error is logged once per target.
    engine::Ref<engine::Transform> _reportedUnmarked;
    bool _reportedNoCamera = false;
};

}  // namespace game
