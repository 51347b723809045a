#pragma once
// What the emergency nurse and the hired nurse share: a navigation-mesh agent that plans the walk while
// the physics step moves the body by a smooth damp toward the agent's next position, arrival when the
// target is close, the arrival action chosen by the named layer of the target, and timed turns.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/GameObject.h"

namespace game {

class NurseWalker : public engine::Component {
public:
    static constexpr float SMOOTH_TIME = 0.1f;
    static constexpr float ARRIVAL_SQR_DISTANCE = 0.05f;
    // At her post a nurse turns to face this world yaw, over this long.
    static constexpr float POST_YAW = 180.0f;
    static constexpr float POST_TURN_DURATION = 1.0f;
    static constexpr const char* POST_LAYER = "NurseStartPos";
    static constexpr const char* BED_LAYER = "Bed";

    void Fields(engine::FieldVisitor& v) override;
    void FixedUpdate() override;

    // Walks to `target`; what happens on arrival depends on the target's layer.
    void SetTarget(engine::Transform* target);

    engine::Transform* Target() const { return _target.get(); }
    bool IsMoving() const { return _isMoving; }
    engine::Transform* StartPos() const { return _startPos.get(); }
    engine::NavMeshAgent* NavAgent() const { return _navAgent.get(); }
    engine::Animator* Anim() const { return _anim.get(); }

protected:
    // The animator among the children, and the body moved by the physics step rather than by the agent.
    void SetUpWalker();
    bool DestinationReached() const;
    // Stops walking, then runs the arrival action for the target's layer.
    void StopMove();
    virtual void OnArrived(const std::string& targetLayer) = 0;
    float AgentSpeed() const;
    void SetAnimFloat(const char* name, float value);
    // Turns to the world rotation `end` over `duration` with the agent's turning switched off.
    engine::Routine TurnTo(engine::Quaternion end, float duration);
    // At the post: turn to face outwards.
    engine::Routine TurnOutwards();
    // The agent may turn the body again (after a turn was broken off).
    void RestoreAgentRotation();
    std::string Where() const;

    engine::Ref<engine::NavMeshAgent> _navAgent;
    engine::Ref<engine::Animator> _anim;
    engine::Ref<engine::Transform> _target;
    bool _isMoving = false;
    engine::Vector3 _velocity;
    engine::Ref<engine::Transform> _startPos;
};

}  // namespace game
