#pragma once
// A patient: walks over the navigation mesh to a target and acts on arrival by the target's layer
// ("Reception": registers at its queue slot, "Bed": gets into bed, "DoorOut": returns to its pool);
// gets into bed, lies, gets up healed, frees its bed and walks out. Walk-in patients use this class with
// the illness "Basic"; the emergency variants change their looks at fixed moments through the virtual
// operations.
#include <functional>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Vector3.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/GameObject.h"

namespace game {

class Bed;

// Where a patient is on its road; kept for the snapshot, tools and tests (the behaviour follows from the
// patient's flags, target and animation state).
enum class PatientPhase {
    Pooled,           // in its pool, or not yet prepared
    WalkingToSlot,    // walking to a queue slot
    Queueing,         // standing at its queue slot
    WalkingToBed,     // walking to its bed's PatientStart
    GettingIntoBed,   // the get-on-bed animation runs
    OnMobileBed,      // on the emergency nurse's mobile bed
    RollingOntoBed,   // rolling from the mobile bed onto the bed
    InBed,            // lying in bed, bed occupied
    Treated,          // treatment over, getting up
    Leaving,          // walking to the exit
};
const char* PatientPhaseName(PatientPhase phase);

class PatientControl : public engine::Component {
    ENGINE_TYPE(PatientControl)
public:
    static constexpr float SMOOTH_TIME = 0.1f;
    static constexpr float ARRIVAL_SQR_DISTANCE = 0.05f;
    // Patients walking out together keep each other a body apart around the exit point, so none may get
    // close enough to arrive: one that has come within its own width (twice its agent radius) of the exit
    // and got no closer by EXIT_PROGRESS for EXIT_STALL_TIME seconds is out as well.
    static constexpr float EXIT_PROGRESS = 0.01f;
    static constexpr float EXIT_STALL_TIME = 0.5f;
    static constexpr float TURN_START_DISTANCE = 1.0f;
    static constexpr float TURN_DURATION = 1.0f;
    static constexpr float GET_ON_BED_DONE = 0.75f;
    static constexpr const char* POISON_BUBBLE = "FX_PoisonBubble";

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    // Prepares a patient taken from its pool.
    virtual void InitPatient(const std::string& illness);
    // Starts walking to `target`.
    void SetTarget(engine::Transform* target);
    void SetBed(Bed* bed);
    // Boards the mobile bed whose patient point is `startPos` (the nurse has put the patient there).
    virtual void GetOnERBed(engine::Transform* startPos);
    // Rolls from the mobile bed onto the bed whose PatientStart is `bedStart`; `callback` runs once the
    // patient lies there.
    void TriggerBedTransfer(engine::Transform* bedStart, std::function<void()> callback);
    // Gets up healed (the bed zone, when the treatment is over).
    virtual void GetOutOfBed();

    // Ends of the animations, raised by clip events through PatientAnimControl.
    virtual void FinishGetOnBed();
    virtual void FinishRollToBed();
    void FinishGetOutOfBed();
    virtual void SpecialMesh() {}
    virtual void BackToNormal() {}
    // The clip event of the get-on-bed animation. The per-frame step also ends that animation at 75% of
    // its length; whichever comes first completes it, so one boarding registers its bed once.
    void OnGetOnBedEvent();
    // The clip event of the roll onto the bed: completes one roll once.
    void OnRollOnBedEvent();
    // Puts the patient at `position` with its agent (the arrival at a spawn point).
    void PlaceAt(const engine::Vector3& position);

    // Back to the pool.
    virtual void DisablePatient();

    int PatientNum() const { return _patientNum; }
    void SetPatientNum(int patientNum) { _patientNum = patientNum; }
    const std::string& PatientIllness() const { return _illness; }
    int Money() const { return _money; }
    Bed* GetBed() const;
    engine::Transform* Target() const { return _target.get(); }
    bool IsMoving() const { return _isMoving; }
    bool IsGettingOnBed() const { return _isGettingOnBed; }
    bool TurnToReceptionDone() const { return _turnToReception; }
    PatientPhase Phase() const;
    engine::NavMeshAgent* NavAgent() const { return _navAgent.get(); }
    engine::Animator* Anim() const { return _anim.get(); }

protected:
    virtual void ActivateNavigationAgent();
    // Switches the agent's position and rotation updates.
    void SetAgentUpdates(bool on);
    void SetAgentEnabled(bool on);
    // Keeps `mesh`'s world position while the patient's local position becomes zero.
    void ZeroLocalPositionKeeping(engine::GameObject* mesh);
    void ShowObject(const engine::Ref<engine::GameObject>& object, bool show);
    void CompleteGetOnBed();

    engine::Ref<engine::NavMeshAgent> _navAgent;
    engine::Ref<engine::Animator> _anim;
    engine::Ref<engine::Transform> _target;
    bool _isMoving = false;
    engine::Vector3 _velocity;
    bool _turnToReception = false;
    int _patientNum = 0;
    std::string _illness;
    engine::Ref<Bed> _bed;
    int _money = 0;
    engine::Ref<engine::GameObject> _healVFX;
    engine::Ref<engine::GameObject> _illVFX;
    std::function<void()> _nurseReturnCallback;
    bool _isGettingOnBed = false;
    // Only for Phase(): set at each step of the road.
    PatientPhase _phase = PatientPhase::Pooled;
    bool _isGettingOutOfBed = false;
    bool _isRollingOntoBed = false;
    // The walk out: the closest the patient has come to the exit and how long it has got no closer.
    bool _walkingOut = false;
    float _exitClosest = 0.0f;
    float _exitStalled = 0.0f;

private:
    void SetMoney();
    void StopMove();
    bool DestinationReached() const;
    // Walking out: at the exit, or as close to it as the others walking out let it get.
    bool WalkedOut();
    void GetInQueue();
    void GetOnBed();
    engine::Routine TurnToReception();
};

}  // namespace game
