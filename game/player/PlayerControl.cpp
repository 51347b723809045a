/*
 * Turns joystick deflection into walking and facing, and measures how long the player stands still
 * in a zone. Trigger callbacks from physics set and clear the zone flag; Update reads it, runs or
 * resets the stand timer, and then moves the player. PlayerManager can freeze all of this.
 * Treatment work is handed to a PlayerTreatment component on the same object, and everything here
 * works without one.
 */
#include "game/player/PlayerControl.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/FloatingJoystick.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"
#include "engine/view/Camera.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerTreatment.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kMoveThresholdSqr = 0.01f;  // a deflection of 0.1
// Vectors this short or shorter count as having no direction, so they are replaced by zero instead
// of being normalized.
constexpr float kMinDirection = 1e-5f;

// A scene without a PlayerManager leaves the player free to move.
bool PlayerCanControl() {
    const PlayerManager* manager = PlayerManager::Instance();
    return !manager || manager->CanControl();
}
}  // namespace

void PlayerControl::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_joystick", _joystick);
    v("_maxSpeed", _maxSpeed);
    v("_stackSlot", _stackSlot);
    v("_stackSlotCursor", _stackSlotCursor);
    v("_attachSlot", _attachSlot);
    v("STAND_TIME", STAND_TIME);
}

void PlayerControl::Awake() {
    _anim = GetComponent<engine::Animator>();
    _rgbd = GetComponent<engine::Rigidbody>();
    if (!_rgbd)
        engine::Debug::LogWarning("PlayerControl on '" + gameObject()->name +
                                  "': no Rigidbody on the object; the player is moved through its transform");
    // A negative index means the layer is unknown; IsZoneTrigger then rejects every trigger.
    _zoneLayer = engine::LayerMask::NameToLayer("Zone");
    if (_zoneLayer < 0)
        engine::Debug::LogError("PlayerControl on '" + gameObject()->name +
                                "': the layer \"Zone\" does not exist; the player can never activate a zone");

    // The view directions are taken once: later turns of the camera do not change them.
    if (const engine::Camera* camera = engine::Camera::main()) {
        // Dropping the height keeps the walk level under a tilted camera: a view of (0, -0.6, 0.8)
        // becomes (0, 0, 0.8) and then (0, 0, 1).
        Vector3 forward = camera->transform()->forward();
        forward.y = 0.0f;
        _forward = forward.magnitude() <= kMinDirection ? Vector3::zero : forward.normalized();
    } else {
        engine::Debug::LogWarning("PlayerControl on '" + gameObject()->name +
                                  "': no main camera; the joystick moves along the world axes");
        _forward = Vector3::forward;
    }
    // +90 degrees about the vertical axis: a view along +z has +x to its right.
    _right = Vector3(_forward.z, 0.0f, -_forward.x);
}

// An assigned joystick object takes precedence over the shared input direction.
Vector2 PlayerControl::JoystickDirection() const {
    if (const engine::FloatingJoystick* joystick = _joystick.get()) return joystick->Direction();
    return engine::Input::joystickDirection();
}

void PlayerControl::SetMoveSpeed(float speed) {
    if (engine::Animator* anim = _anim.get()) anim->SetFloat("moveSpeed", speed);
}

void PlayerControl::Update() {
    if (!PlayerCanControl()) {
        // Frozen: stand timer, zone flag and treatment keep their values.
        _isMoving = false;
        // Written before leaving, so the animator does not keep the speed of the last free frame.
        SetMoveSpeed(0.0f);
        return;
    }
    const Vector2 d = JoystickDirection();
    // Compares squares and so needs no root: (0.1, 0.1) gives 0.02 and counts as moving, (0.05,
    // 0.05) gives 0.005 and counts as standing.
    _isMoving = d.x * d.x + d.y * d.y >= kMoveThresholdSqr;
    SetMoveSpeed(d.magnitude());

    if (!_isMoving && _isStandingInZone) {
        _standTimer += engine::Time::deltaTime;
        // The timer must pass STAND_TIME, not just reach it. With 0.5 and frames of 0.2 seconds it
        // reads 0.2, 0.4, 0.6, so the third frame activates. It keeps growing afterwards, and the
        // treatment step repeats each frame.
        if (_standTimer > STAND_TIME) {
            TreatmentStep();
            _canActivateZone = true;
        }
    } else {
        // Called on every moving or zoneless frame, not just on the change, so an implementation
        // has to accept repeated cancels.
        TreatmentCancel();
        _standTimer = 0.0f;
        _canActivateZone = false;
    }
    Move();
}

// Runs just before each physics step, which carries out the pending move.
void PlayerControl::FixedUpdate() { _movePending = false; }

void PlayerControl::Move() {
    // Asked again because the treatment call earlier in Update may have changed the permission.
    if (!PlayerCanControl()) return;
    const Vector2 d = JoystickDirection();
    // The length of the deflection is kept, so half a deflection walks at half speed; the
    // normalized copy below serves only for facing.
    const Vector3 v = _forward * d.y + _right * d.x;
    const Vector3 n = v.magnitude() <= kMinDirection ? Vector3::zero : v.normalized();
    // With the joystick at rest the player keeps its last facing.
    if (n != Vector3::zero) transform()->SetForward(n);

    const float dt = engine::Time::deltaTime;
    if (engine::Rigidbody* body = _rgbd.get()) {
        // Two full-speed frames of 0.01 seconds before one physics step ask for 0.05 and then 0.10
        // units. Starting both from the body's position would ask for 0.05 twice.
        const Vector3 from = _movePending ? _pendingMoveTarget : body->position();
        _pendingMoveTarget = from + v * _maxSpeed * dt;
        _movePending = true;
        body->MovePosition(_pendingMoveTarget);
    } else {
        transform()->SetPosition(transform()->position() + v * _maxSpeed * dt);
    }
}

bool PlayerControl::IsZoneTrigger(const engine::Collider& trigger) const {
    return _zoneLayer >= 0 && trigger.gameObject()->layer == _zoneLayer;
}

// Every trigger is passed on here, whatever its layer, unlike the stay and exit callbacks.
void PlayerControl::OnTriggerEnter(engine::Collider& other) {
    if (PlayerTreatment* treatment = Treatment()) treatment->OnEnterTrigger(other);
}

void PlayerControl::OnTriggerStay(engine::Collider& other) {
    if (!IsZoneTrigger(other)) return;
    // Set on each stay callback rather than on entry, so the flag comes back after the player
    // leaves one of two overlapping zones.
    _isStandingInZone = true;
    if (PlayerTreatment* treatment = Treatment()) treatment->OnStayInZone(other);
}

void PlayerControl::OnTriggerExit(engine::Collider& other) {
    if (!IsZoneTrigger(other)) return;
    // The timer and the activation flag are left to the next Update that is not frozen.
    _isStandingInZone = false;
    if (PlayerTreatment* treatment = Treatment()) treatment->OnLeaveZone(other);
}

PlayerTreatment* PlayerControl::Treatment() const {
    // PlayerTreatment is not a Component, so the reference is kept as a Component and cast across
    // on each use.
    if (auto* found = dynamic_cast<PlayerTreatment*>(_treatment.get())) return found;
    // Looked up on demand, so a treatment component added after this one is found too.
    for (auto& component : gameObject()->components()) {
        if (!component->IsAlive()) continue;
        if (auto* treatment = dynamic_cast<PlayerTreatment*>(component.get())) {
            _treatment = component.get();
            return treatment;
        }
    }
    // A failed search is not remembered; the next call goes through the components again.
    return nullptr;
}

void PlayerControl::TreatmentStep() {
    if (PlayerTreatment* treatment = Treatment()) treatment->TreatmentStep();
}

void PlayerControl::TreatmentCancel() {
    if (PlayerTreatment* treatment = Treatment()) treatment->TreatmentCancel();
}

engine::Transform* PlayerControl::Bed() const {
    const PlayerTreatment* treatment = Treatment();
    return treatment ? treatment->Bed() : nullptr;
}

std::string PlayerControl::IllnessToTreat() const {
    const PlayerTreatment* treatment = Treatment();
    return treatment ? treatment->IllnessToTreat() : std::string();
}

void PlayerControl::StopTurningToBed() {
    if (PlayerTreatment* treatment = Treatment()) treatment->StopTurningToBed();
}

}  // namespace game
