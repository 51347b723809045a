#include "game/bot/BotSteering.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/NavMesh.h"
#include "game/bot/BotMap.h"
#include "engine/scene/Transform.h"
#include "game/player/PlayerControl.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {
Vector3 Flat(Vector3 v) {
    v.y = 0.0f;
    return v;
}
// Within this distance the deflection eases off, so a long frame does not carry the doctor past the point.
constexpr float kSlowDistance = 1.5f;
constexpr float kMinDeflection = 0.25f;
}  // namespace

Vector2 BotSteering::ToJoystick(const Vector3& world, float amount, const Vector3& forward, const Vector3& right) {
    const Vector3 flat = Flat(world);
    const float length = flat.magnitude();
    if (length <= 1e-5f || amount <= 0.0f) return Vector2::zero;
    const Vector3 unit = flat / length;
    // The player moves along forward * y + right * x; both axes are horizontal and at right angles.
    Vector2 stick(Vector3::Dot(unit, right), Vector3::Dot(unit, forward));
    const float magnitude = stick.magnitude();
    if (magnitude <= 1e-5f) return Vector2::zero;
    return stick * (std::min(amount, 1.0f) / magnitude);
}

void BotSteering::Reset() {
    corners_.clear();
    hasPlan_ = false;
    framesSincePlan_ = 0;
    arrived_ = false;
    stuckTime_ = 0.0f;
    unstickLeft_ = 0.0f;
}

void BotSteering::Plan(const Vector3& from, const Vector3& target) {
    corners_.clear();
    if (!map_ || !map_->Path(from, target, corners_)) {
        engine::NavMeshPath path;
        if (engine::NavMesh::CalculatePath(from, target, path) && !path.corners.empty())
            corners_.assign(path.corners.begin() + 1, path.corners.end());
    }
    // Off the mesh or no way round: head straight for the point and let the walls guide.
    if (corners_.empty()) corners_.push_back(target);
    // The path ends at the walkable point nearest to the target; the doctor stands on the target itself.
    corners_.back() = target;
    plannedTarget_ = target;
    hasPlan_ = true;
    framesSincePlan_ = 0;
}

Vector3 BotSteering::NextCorner(const Vector3& from) {
    while (corners_.size() > 1 && Flat(corners_.front() - from).magnitude() < CORNER_RADIUS)
        corners_.erase(corners_.begin());
    return corners_.front();
}

Vector2 BotSteering::Steer(const PlayerControl& player, const Vector3& target, float deltaTime) {
    const Vector3 position = player.transform()->position();
    const Vector3 goal = Flat(target) + Vector3(0.0f, position.y, 0.0f);
    const float distance = Flat(goal - position).magnitude();
    if (distance < ARRIVE_RADIUS) {
        arrived_ = true;
        stuckTime_ = 0.0f;
        lastPosition_ = position;
        return Vector2::zero;
    }
    arrived_ = false;
    if (!hasPlan_ || Flat(plannedTarget_ - goal).magnitude() > 0.05f || ++framesSincePlan_ >= REPLAN_FRAMES)
        Plan(position, goal);

    // Pinned: no headway for a while although the stick is pushed. Step sideways, alternating sides.
    const float moved = Flat(position - lastPosition_).magnitude();
    lastPosition_ = position;
    if (unstickLeft_ > 0.0f) {
        unstickLeft_ -= deltaTime;
        if (unstickLeft_ <= 0.0f) hasPlan_ = false;
        return ToJoystick(unstickDirection_, 1.0f, player.forwardDirection(), player.rightDirection());
    }
    stuckTime_ = moved < 0.01f ? stuckTime_ + deltaTime : 0.0f;

    const Vector3 corner = NextCorner(position);
    const Vector3 toCorner = Flat(corner - position);
    if (stuckTime_ > STUCK_TIME) {
        stuckTime_ = 0.0f;
        unstickLeft_ = UNSTICK_TIME;
        unstickSide_ = -unstickSide_;
        const Vector3 along = toCorner.magnitude() > 1e-4f ? toCorner.normalized() : Vector3::forward;
        unstickDirection_ = Vector3(along.z, 0.0f, -along.x) * static_cast<float>(unstickSide_) - along * 0.3f;
    }
    const bool lastLeg = corners_.size() == 1;
    const float amount = lastLeg ? std::clamp(distance / kSlowDistance, kMinDeflection, 1.0f) : 1.0f;
    return ToJoystick(toCorner, amount, player.forwardDirection(), player.rightDirection());
}

}  // namespace game
