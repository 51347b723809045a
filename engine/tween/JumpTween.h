#pragma once
// The jump: an eased straight line from the start to the end, with one parabola per hop on top.
#include "engine/core/Vector3.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class JumpTween final : public TweenCore {
public:
    JumpTween(Transform* target, const Vector3& endValue, float jumpPower, int numJumps, float duration, bool snapping);
    void Apply(Transform& target, float progress, float eased) override;

    // The position at `progress` of the time with `eased` progress along the line.
    static Vector3 PositionAt(const Vector3& start, const Vector3& end, float jumpPower, int numJumps, float progress,
                              float eased);

private:
    Vector3 start_;  // where the target stood when the tween was made
    Vector3 end_;
    float jumpPower_;
    int numJumps_;
    bool snapping_;
};

}  // namespace engine
