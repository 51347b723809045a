#include "engine/tween/JumpTween.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace engine {

JumpTween::JumpTween(Transform* target, const Vector3& endValue, float jumpPower, int numJumps, float duration,
                     bool snapping)
    : TweenCore(target, duration),
      start_(target->position()),
      end_(endValue),
      jumpPower_(jumpPower),
      numJumps_(numJumps),
      snapping_(snapping) {}

Vector3 JumpTween::PositionAt(const Vector3& start, const Vector3& end, float jumpPower, int numJumps, float progress,
                              float eased) {
    // Unclamped: Back and Elastic eases overshoot the line on purpose.
    Vector3 position = Vector3::LerpUnclamped(start, end, eased);
    // Each hop takes an equal share of the time; its height is 4 h s (1 - s) for s = 0..1 within the hop.
    const float hops = progress * static_cast<float>(numJumps);
    const float s = progress >= 1.0f ? 0.0f : hops - std::floor(hops);
    position.y += 4.0f * jumpPower * s * (1.0f - s);
    return position;
}

void JumpTween::Apply(Transform& target, float progress, float eased) {
    Vector3 position = progress >= 1.0f ? end_ : PositionAt(start_, end_, jumpPower_, numJumps_, progress, eased);
    if (snapping_) position = Vector3(Mathf::Round(position.x), Mathf::Round(position.y), Mathf::Round(position.z));
    target.SetPosition(position);
}

}  // namespace engine
