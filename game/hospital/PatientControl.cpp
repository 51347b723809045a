/*
 * Carries one patient through a hospital visit as a chain of steps, each started by a walk's end,
 * an animation event or an outside call. SetTarget starts a walk, and the layer of its target
 * decides both the phase and what StopMove does on arrival: queue, climb into bed or leave the
 * scene. Emergency patients come by GetOnERBed and TriggerBedTransfer instead of walking to the
 * bed. Both routes record the patient on its bed before the manager is told the bed is occupied,
 * so SetBed must come first. Three flags, for getting on, rolling over and getting up, make each
 * animation end count once.
 */
#include "game/hospital/PatientControl.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/Layers.h"
#include "game/frame/MoneyManager.h"
#include "game/frame/PoolManager.h"
#include "game/hospital/Bed.h"
#include "game/hospital/PatientManager.h"
#include "engine/scene/World.h"

namespace game {

using engine::Debug;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// The switch has no default, so a compiler can warn when a new phase lacks a name; a value outside
// the enum falls through to "unknown".
const char* PatientPhaseName(PatientPhase phase) {
    switch (phase) {
        case PatientPhase::Pooled: return "pooled";
        case PatientPhase::WalkingToSlot: return "walkingToSlot";
        case PatientPhase::Queueing: return "queueing";
        case PatientPhase::WalkingToBed: return "walkingToBed";
        case PatientPhase::GettingIntoBed: return "gettingIntoBed";
        case PatientPhase::OnMobileBed: return "onMobileBed";
        case PatientPhase::RollingOntoBed: return "rollingOntoBed";
        case PatientPhase::InBed: return "inBed";
        case PatientPhase::Treated: return "treated";
        case PatientPhase::Leaving: return "leaving";
    }
    return "unknown";
}

void PatientControl::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_healVFX", _healVFX);
    v("_illVFX", _illVFX);
}

void PatientControl::Awake() {
    _navAgent = engine::Ref<engine::NavMeshAgent>(GetComponent<engine::NavMeshAgent>());
    // The argument true makes the search include inactive children, so a model that is hidden at
    // this moment is still found. A missing part is only logged here, which is why the later
    // methods test both references before use.
    _anim = engine::Ref<engine::Animator>(GetComponentInChildren<engine::Animator>(true));
    auto where = [this] { return std::string(TypeName()) + " on '" + gameObject()->name + "': "; };
    if (!_navAgent) Debug::LogError(where() + "no NavMeshAgent on the patient; it cannot walk");
    if (!_anim) Debug::LogError(where() + "no Animator among the patient's children; it shows no animation");
}

// ---- preparation ----

void PatientControl::InitPatient(const std::string& illness) {
    if (_navAgent) _navAgent->avoidancePriority = engine::Random::Range(30, 50);
    _illness = illness;
    SetMoney();
    ActivateNavigationAgent();
    SetAgentUpdates(false);
    ShowObject(_healVFX, false);
    ShowObject(_illVFX, true);
    _isGettingOnBed = false;
    _isGettingOutOfBed = false;
    _isRollingOntoBed = false;
}

void PatientControl::SetMoney() {
    const MoneyManager* money = MoneyManager::Instance();
    if (!money) {
        Debug::LogError(std::string(TypeName()) + ".SetMoney: no MoneyManager; the patient pays nothing");
        _money = 0;
        return;
    }
    if (_illness == "Basic") {
        _money = money->BasicMoney();
        return;
    }
    const int low = money->ERMinMoney();
    const int high = money->ERMaxMoney();
    // Equal or reversed limits skip the random draw and pay the lower setting: with a minimum of
    // 50 and a maximum of 40 the patient pays 50.
    _money = high > low ? engine::Random::Range(low, high) : low;
}

void PatientControl::ActivateNavigationAgent() { SetAgentEnabled(true); }

void PatientControl::PlaceAt(const Vector3& position) {
    transform()->SetPosition(position);
    // The agent keeps its own position while its updates are off; it must stand where the body is, or
    // switching the updates on would snap the body back to where the agent was left.
    if (engine::NavMeshAgent* agent = _navAgent.get(); agent && agent->isActiveAndEnabled()) agent->Warp(position);
}

// ---- walking ----

void PatientControl::SetTarget(Transform* target) {
    if (!target) {
        Debug::LogError(std::string(TypeName()) + ".SetTarget on '" + gameObject()->name +
                        "': no target; it stays put");
        return;
    }
    _target = engine::Ref<Transform>(target);
    if (engine::NavMeshAgent* agent = _navAgent.get(); agent && agent->isActiveAndEnabled())
        agent->SetDestination(target->position());
    _isMoving = true;
    SetAgentUpdates(true);
    const std::string layer = engine::LayerMask::LayerToName(target->gameObject()->layer);
    _walkingOut = layer == "DoorOut";
    // Starting from infinity makes the first WalkedOut check count as progress, whatever the
    // distance to the door, so each walk begins with a fresh stall timer.
    _exitClosest = engine::Mathf::Infinity;
    _exitStalled = 0.0f;
    if (layer == "Reception") {
        _phase = PatientPhase::WalkingToSlot;
    } else if (layer == "Bed") {
        _phase = PatientPhase::WalkingToBed;
    } else if (layer == "DoorOut") {
        _phase = PatientPhase::Leaving;
    }
}

void PatientControl::SetBed(Bed* bed) { _bed = engine::Ref<Bed>(bed); }

Bed* PatientControl::GetBed() const { return _bed.get(); }

void PatientControl::FixedUpdate() {
    if (!_isMoving) return;
    engine::NavMeshAgent* agent = _navAgent.get();
    if (!agent || !agent->isActiveAndEnabled()) return;
    // The agent plans the route and the body trails its next position smoothly. _velocity is
    // carried from step to step by SmoothDamp, so it must not be shared with another use.
    transform()->SetPosition(Vector3::SmoothDamp(transform()->position(), agent->nextPosition(), _velocity, SMOOTH_TIME,
                                                 engine::Mathf::Infinity, engine::Time::deltaTime));
    // The remaining distance means something only once a valid path exists; without these tests an
    // unfinished path could start the turn far from the target. The flag keeps the following
    // physics steps from starting a second turn.
    if (!agent->pathPending() && agent->pathStatus() != engine::NavMeshPathStatus::PathInvalid &&
        !agent->pathCorners().empty() && !_turnToReception && agent->remainingDistance() < TURN_START_DISTANCE) {
        StartCoroutine("TurnToReception", TurnToReception());
        // The agent must stop steering the rotation, or it would compete with the turn routine for
        // the same transform.
        agent->SetUpdateRotation(false);
        _turnToReception = true;
    }
}

// Blends from the facing at the start to the target's own rotation, whatever kind of target it is.
// The target is read again each frame, so one that disappears merely pauses the blend. The
// fraction stays below 1 inside the loop, so the last assignment is needed to land exactly on the
// final facing.
engine::Routine PatientControl::TurnToReception() {
    const Quaternion start = transform()->rotation();
    float elapsed = 0.0f;
    while (elapsed < TURN_DURATION) {
        if (Transform* target = _target.get())
            transform()->SetRotation(Quaternion::Lerp(start, target->rotation(), elapsed / TURN_DURATION));
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime;
    }
    if (Transform* target = _target.get()) transform()->SetRotation(target->rotation());
    if (engine::NavMeshAgent* agent = _navAgent.get()) agent->SetUpdateRotation(true);
}

void PatientControl::Update() {
    // Polls the clip's progress so that getting into bed also completes without its animation
    // event; whichever comes first clears the flag, and the other then does nothing.
    if (_isGettingOnBed && _anim && _anim->GetCurrentAnimatorStateInfo(0).normalizedTime >= GET_ON_BED_DONE)
        CompleteGetOnBed();
    if (engine::Animator* anim = _anim.get()) {
        engine::NavMeshAgent* agent = _navAgent.get();
        const bool walking = agent && agent->isActiveAndEnabled();
        anim->SetFloat("moving", walking ? agent->velocity().magnitude() : 0.0f);
    }
    if (_isMoving && (DestinationReached() || WalkedOut())) StopMove();
}

bool PatientControl::DestinationReached() const {
    const Transform* target = _target.get();
    return target && (target->position() - transform()->position()).sqrMagnitude() < ARRIVAL_SQR_DISTANCE;
}

// Lets a leaving patient finish near the door when it cannot reach the exact point, for example in
// a crowd. Only an approach that beats the closest distance so far by more than EXIT_PROGRESS
// resets the timer, so jostling back and forth still counts as stalled. It must also be within two
// agent radii: with a radius of 0.5, closer than 1.0. Each call adds the frame time, so call it at
// most once per frame.
bool PatientControl::WalkedOut() {
    const Transform* target = _target.get();
    const engine::NavMeshAgent* agent = _navAgent.get();
    if (!_walkingOut || !target || !agent) return false;
    const float distance = Vector3::Distance(target->position(), transform()->position());
    if (distance < _exitClosest - EXIT_PROGRESS) {
        _exitClosest = distance;
        _exitStalled = 0.0f;
        return false;
    }
    _exitStalled += engine::Time::deltaTime;
    return distance < 2.0f * agent->radius && _exitStalled >= EXIT_STALL_TIME;
}

void PatientControl::StopMove() {
    // Cleared before the arrival action so that the action runs once per walk; the agent's updates
    // go off so it cannot pull the body away from the bed or queue place.
    _isMoving = false;
    SetAgentUpdates(false);
    const Transform* target = _target.get();
    if (!target) return;
    const std::string layer = engine::LayerMask::LayerToName(target->gameObject()->layer);
    if (layer == "Reception") {
        GetInQueue();
    } else if (layer == "Bed") {
        GetOnBed();
    } else if (layer == "DoorOut") {
        DisablePatient();
    }
}

void PatientControl::GetInQueue() {
    _phase = PatientPhase::Queueing;
    if (PatientManager* manager = PatientManager::Instance()) manager->PatientGetInQueue(this);
}

// ---- into bed ----

void PatientControl::GetOnBed() {
    _isGettingOnBed = true;
    SetAgentUpdates(false);
    // Parenting keeps the world pose at first; the two lines after it then snap the patient
    // exactly onto the target, so the clip starts from a known pose. _target must therefore still
    // be the bed's position here.
    transform()->SetParent(_target.get(), true);
    transform()->SetLocalPosition(Vector3::zero);
    transform()->SetLocalRotation(Quaternion::identity);
    if (engine::Animator* anim = _anim.get()) {
        anim->applyRootMotion = true;
        anim->SetTrigger("getOnBed");
    }
    _phase = PatientPhase::GettingIntoBed;
}

void PatientControl::OnGetOnBedEvent() { CompleteGetOnBed(); }

void PatientControl::CompleteGetOnBed() {
    if (!_isGettingOnBed) return;
    _isGettingOnBed = false;
    FinishGetOnBed();
}

void PatientControl::FinishGetOnBed() {
    Bed* bed = _bed.get();
    if (bed) {
        // The patient is set before the bed is listed as occupied, because the hired nurse
        // abandons a bed that has no current patient.
        bed->SetCurrentPatient(this);
        if (PatientManager* manager = PatientManager::Instance()) manager->AddOccupiedBed(bed);
    } else {
        Debug::LogError(std::string(TypeName()) + ".FinishGetOnBed on '" + gameObject()->name +
                        "': the patient has no bed; nobody will treat it");
    }
    if (_anim) _anim->SetFloat("lyingInBed", static_cast<float>(engine::Random::Range(0, 2)));
    if (engine::GameObject* ill = _illVFX.get(); ill && ill->name == POISON_BUBBLE)
        ill->transform()->SetLocalPosition(Vector3::zero);
    _phase = PatientPhase::InBed;
}

void PatientControl::GetOnERBed(Transform* startPos) {
    _isGettingOnBed = true;
    // The patient becomes a sibling of startPos, not its child, and keeps its world position; the
    // half turn that follows is relative to that shared parent. A null startPos leaves it without
    // a parent.
    transform()->SetParent(startPos ? startPos->parent() : nullptr, true);
    transform()->SetLocalRotation(Quaternion::Euler(0.0f, 180.0f, 0.0f));
    if (engine::Animator* anim = _anim.get()) {
        anim->applyRootMotion = true;
        anim->SetTrigger("getOnBed");
    }
    _phase = PatientPhase::OnMobileBed;
}

void PatientControl::TriggerBedTransfer(Transform* bedStart, std::function<void()> callback) {
    transform()->SetParent(bedStart, true);
    if (_anim) _anim->Play("PatientRollOnBed");
    // Held until the roll's animation event arrives; FinishRollToBed calls it last, when the bed
    // is already registered, so the nurse is not released early.
    _nurseReturnCallback = std::move(callback);
    _isRollingOntoBed = true;
    _phase = PatientPhase::RollingOntoBed;
}

void PatientControl::OnRollOnBedEvent() {
    // One roll lies down once: a repeated event would register the bed and release the nurse again.
    if (!_isRollingOntoBed) return;
    _isRollingOntoBed = false;
    FinishRollToBed();
}

void PatientControl::FinishRollToBed() {
    if (Bed* bed = _bed.get()) {
        bed->SetCurrentPatient(this);
        if (PatientManager* manager = PatientManager::Instance()) manager->AddOccupiedBed(bed);
    } else {
        Debug::LogError(std::string(TypeName()) + ".FinishRollToBed on '" + gameObject()->name +
                        "': the patient has no bed; nobody will treat it");
    }
    _phase = PatientPhase::InBed;
    // Taken before the call: the nurse is released once per roll.
    std::function<void()> callback = std::move(_nurseReturnCallback);
    // A moved-from std::function may still hold its target, so it is cleared explicitly.
    _nurseReturnCallback = nullptr;
    if (callback) engine::World::Guard(*this, "FinishRollToBed", callback);
}

// ---- out of bed ----

void PatientControl::GetOutOfBed() {
    ShowObject(_illVFX, false);
    ShowObject(_healVFX, true);
    if (engine::Animator* anim = _anim.get()) {
        anim->SetTrigger("getOutOfBed");
        anim->SetFloat("healthy", 1.0f);
        anim->SetFloat("moving", 1.0f);
    }
    if (_navAgent) _navAgent->avoidancePriority = engine::Random::Range(60, 80);
    // Arms FinishGetOutOfBed. The bed stays taken and the patient stays its child until the get-up
    // clip ends.
    _isGettingOutOfBed = true;
    _phase = PatientPhase::Treated;
}

void PatientControl::FinishGetOutOfBed() {
    // Only the end of a get-up frees the bed: a stray event would free it twice.
    if (!_isGettingOutOfBed) return;
    _isGettingOutOfBed = false;
    transform()->SetParent(nullptr, true);
    if (engine::Animator* anim = _anim.get()) {
        // Root motion can carry the model away from the patient object, so it is switched off and
        // the model put back at the origin of its parent before the walk to the door.
        anim->applyRootMotion = false;
        anim->transform()->SetLocalPosition(Vector3::zero);
        anim->transform()->SetLocalRotation(Quaternion::identity);
    }
    transform()->SetRotation(Quaternion::Euler(0.0f, -90.0f, 0.0f));
    if (Bed* bed = _bed.get()) {
        // A bed that already records a different patient keeps that record.
        if (bed->CurrentPatient() == this || !bed->CurrentPatient()) bed->SetCurrentPatient(nullptr);
        if (PatientManager* manager = PatientManager::Instance()) manager->AddFreeBed(bed);
    }
    PatientManager* manager = PatientManager::Instance();
    // Without a manager or a door, SetTarget logs the error and no walk begins.
    SetTarget(manager ? manager->DoorOut() : nullptr);
}

void PatientControl::DisablePatient() {
    _isMoving = false;
    _phase = PatientPhase::Pooled;
    if (PoolManager* pools = PoolManager::Instance()) {
        pools->ReturnObject(gameObject());
    } else {
        gameObject()->SetActive(false);
    }
}

PatientPhase PatientControl::Phase() const {
    // An inactive object reports Pooled even if the stored phase is an older one.
    return gameObject()->activeInHierarchy() ? _phase : PatientPhase::Pooled;
}

// ---- helpers ----

void PatientControl::SetAgentUpdates(bool on) {
    if (engine::NavMeshAgent* agent = _navAgent.get()) {
        agent->SetUpdatePosition(on);
        agent->SetUpdateRotation(on);
    }
}

void PatientControl::SetAgentEnabled(bool on) {
    if (engine::NavMeshAgent* agent = _navAgent.get()) agent->SetEnabled(on);
}

// Moves the patient to its parent's origin without a visible jump of the mesh. With the parent at
// x = 0, the patient at 2 and its child mesh at 5, zeroing alone would drag the mesh to 3; writing
// the saved position back returns it to 5.
void PatientControl::ZeroLocalPositionKeeping(engine::GameObject* mesh) {
    if (!mesh) {
        transform()->SetLocalPosition(Vector3::zero);
        return;
    }
    const Vector3 meshPosition = mesh->transform()->position();
    transform()->SetLocalPosition(Vector3::zero);
    mesh->transform()->SetPosition(meshPosition);
}

// An effect that is not assigned is skipped, so both effects are optional.
void PatientControl::ShowObject(const engine::Ref<engine::GameObject>& object, bool show) {
    if (engine::GameObject* target = object.get()) target->SetActive(show);
}

}  // namespace game
