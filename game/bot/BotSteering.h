#pragma once
// Walks the doctor to a point the way a thumb on the joystick would: around walls and furniture, full deflection on the way, easing off near the end, and letting go on the point.
// A doctor pinned against a corner for a while steps sideways to come free.
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace game {

class BotMap;
class PlayerControl;

class BotSteering {
public:
    // Within this distance of the point the doctor stands still (zones are at least 1.4 m across).
    static constexpr float ARRIVE_RADIUS = 0.3f;
    // Corners closer than this count as passed.
    static constexpr float CORNER_RADIUS = 0.35f;
    // The path is planned again after this many frames, or when the point moves.
    static constexpr int REPLAN_FRAMES = 20;
    static constexpr float STUCK_TIME = 0.8f;
    static constexpr float UNSTICK_TIME = 0.35f;

    // Plans on `map` when it is built (the doctor's own clearance), else on the navigation mesh.
    void UseMap(const BotMap* map) { map_ = map; }
    // The joystick direction for this frame: toward `target` (its height is ignored), zero once there.
    engine::Vector2 Steer(const PlayerControl& player, const engine::Vector3& target, float deltaTime);
    // Forgets the planned path and the stuck state (a new run, or the doctor was held still).
    void Reset();
    bool Arrived() const { return arrived_; }

    // The joystick direction that moves the doctor along the world direction `world` (horizontal) with
    // deflection `amount` (0 to 1), given the doctor's view directions.
    static engine::Vector2 ToJoystick(const engine::Vector3& world, float amount, const engine::Vector3& forward,
                                      const engine::Vector3& right);

private:
    void Plan(const engine::Vector3& from, const engine::Vector3& target);
    engine::Vector3 NextCorner(const engine::Vector3& from);

    const BotMap* map_ = nullptr;
    std::vector<engine::Vector3> corners_;
    engine::Vector3 plannedTarget_;
    bool hasPlan_ = false;
    int framesSincePlan_ = 0;
    bool arrived_ = false;
    engine::Vector3 lastPosition_;
    float stuckTime_ = 0.0f;
    float unstickLeft_ = 0.0f;
    engine::Vector3 unstickDirection_;
    int unstickSide_ = 1;
};

}  // namespace game
