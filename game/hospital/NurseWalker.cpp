/*
 * Splits walking between two loops: the physics step moves the body toward the agent's planned
 * position, while subclasses check DestinationReached and call StopMove. SetUpWalker has to run
 * first, because it detaches the body from the agent and finds the animator. SetTarget then starts
 * a walk, and StopMove ends it and hands the target's layer name to OnArrived.
 */
#include "game/hospital/NurseWalker.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/scene/Layers.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

void NurseWalker::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_navAgent", _navAgent);
    v("_startPos", _startPos);
}

std::string NurseWalker::Where() const { return std::string(TypeName()) + " on '" + gameObject()->name + "'"; }

void NurseWalker::SetUpWalker() {
    _anim = GetComponentInChildren<engine::Animator>();
    if (!_navAgent) _navAgent = GetComponent<engine::NavMeshAgent>();
    if (_navAgent) {
        _navAgent->SetUpdatePosition(false);
    } else {
        engine::Debug::LogError(Where() + ": no _navAgent is set; the nurse cannot walk");
    }
    if (!_startPos) engine::Debug::LogError(Where() + ": no _startPos is set; the nurse has no post to return to");
}

void NurseWalker::FixedUpdate() {
    if (!_isMoving || !_navAgent) return;
    engine::Transform* body = transform();
    // _velocity carries over between steps, so the damping continues smoothly; Infinity leaves the
    // speed uncapped.
    body->SetPosition(Vector3::SmoothDamp(body->position(), _navAgent->nextPosition(), _velocity, SMOOTH_TIME,
                                          engine::Mathf::Infinity, engine::Time::deltaTime));
}

void NurseWalker::SetTarget(engine::Transform* target) {
    if (!target) {
        engine::Debug::LogError(Where() + ": SetTarget without a target; the nurse stays where she is");
        return;
    }
    _target = target;
    _isMoving = true;
    if (_navAgent) {
        _navAgent->SetDestination(target->position());
        _navAgent->SetIsStopped(false);
    }
}

// Compares squared lengths to avoid a root: 0.05 means about 0.22 units, so 0.2 away (0.04) counts
// as arrived and 0.3 away (0.09) does not.
bool NurseWalker::DestinationReached() const {
    if (!_target) return false;
    return (_target->position() - transform()->position()).sqrMagnitude() < ARRIVAL_SQR_DISTANCE;
}

void NurseWalker::StopMove() {
    // Cleared before OnArrived runs, so a new SetTarget made inside the arrival action is not
    // cancelled here.
    _isMoving = false;
    if (_navAgent) _navAgent->SetIsStopped(true);
    if (!_target) return;
    OnArrived(engine::LayerMask::LayerToName(_target->gameObject()->layer));
}

float NurseWalker::AgentSpeed() const { return _navAgent ? _navAgent->velocity().magnitude() : 0.0f; }

void NurseWalker::SetAnimFloat(const char* name, float value) {
    if (_anim) _anim->SetFloat(name, value);
}

// Blends from the rotation held at the start: with a duration of 1 s, 0.25 s elapsed gives a
// quarter of the turn. A zero duration skips the loop, and with it the division, and snaps to the
// end.
engine::Routine NurseWalker::TurnTo(Quaternion end, float duration) {
    if (_navAgent) _navAgent->SetUpdateRotation(false);
    const Quaternion start = transform()->rotation();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        transform()->SetRotation(Quaternion::Lerp(start, end, elapsed / duration));
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    transform()->SetRotation(end);
    if (_navAgent) _navAgent->SetUpdateRotation(true);
}

engine::Routine NurseWalker::TurnOutwards() {
    co_await TurnTo(Quaternion::Euler(0.0f, POST_YAW, 0.0f), POST_TURN_DURATION);
}

void NurseWalker::RestoreAgentRotation() {
    if (_navAgent) _navAgent->SetUpdateRotation(true);
}

}  // namespace game
