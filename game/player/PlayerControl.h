#pragma once
// The player character: walks with the joystick relative to the camera's view and notices standing
// still inside a zone long enough to activate it (CanActivateZone).
#include <string>

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class FloatingJoystick;
class Rigidbody;
}  // namespace engine

namespace game {

class PlayerTreatment;

class PlayerControl : public engine::Component {
    ENGINE_TYPE(PlayerControl)
public:
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The anchors of the carried stack.
    engine::Transform* StackSlot() const { return _stackSlot.get(); }
    engine::Transform* StackSlotCursor() const { return _stackSlotCursor.get(); }
    engine::Transform* AttachSlot() const { return _attachSlot.get(); }

    // Stood still in a zone for more than STAND_TIME.
    bool CanActivateZone() const { return _canActivateZone; }

    // The treatment's view of the player (empty without a treatment component).
    engine::Transform* Bed() const;
    std::string IllnessToTreat() const;
    void StopTurningToBed();

    // State, for the snapshot and tests.
    float standTimer() const { return _standTimer; }
    bool isMoving() const { return _isMoving; }
    bool isStandingInZone() const { return _isStandingInZone; }
    engine::Vector3 forwardDirection() const { return _forward; }
    engine::Vector3 rightDirection() const { return _right; }

protected:
    // The two places where the treatment joins the per-frame step; by default they call the
    // PlayerTreatment component of the player's object, if there is one.
    virtual void TreatmentStep();
    virtual void TreatmentCancel();

private:
    void Move();
    engine::Vector2 JoystickDirection() const;
    void SetMoveSpeed(float speed);
    bool IsZoneTrigger(const engine::Collider& trigger) const;
    PlayerTreatment* Treatment() const;

    engine::Ref<engine::Rigidbody> _rgbd;
    engine::Ref<engine::FloatingJoystick> _joystick;
    engine::Ref<engine::Animator> _anim;
    mutable engine::Ref<engine::Component> _treatment;  // the PlayerTreatment, found on demand
    float _maxSpeed = 5.0f;
    engine::Vector3 _forward;
    engine::Vector3 _right;
    // A move asked for in a frame without a physics step is still pending in the next frame; the next
    // move starts from it, so frames between physics steps do not lose their share of the walk.
    bool _movePending = false;
    engine::Vector3 _pendingMoveTarget;
    bool _isMoving = false;
    engine::Ref<engine::Transform> _stackSlot;
    engine::Ref<engine::Transform> _stackSlotCursor;
    engine::Ref<engine::Transform> _attachSlot;
    float STAND_TIME = 0.5f;
    float _standTimer = 0.0f;
    bool _isStandingInZone = false;
    bool _canActivateZone = false;
    int _zoneLayer = -1;
};

}  // namespace game
