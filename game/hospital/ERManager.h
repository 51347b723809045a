#pragma once
// The emergency room: opens when the first emergency nurse is created, calls an ambulance after each
// random wait once the previous one has left the bay, chooses its patient type, dispatches the nurse that
// became free first to a waiting ambulance, and hands out the emergency patient at the pick-up.
#include <string>
#include <vector>

#include "engine/path/PathCreator.h"
#include "engine/routine/Routine.h"
#include "game/frame/Singleton.h"
#include "game/hospital/AmbulanceControl.h"

namespace game {

class NurseControl;
class PatientControl;

class ERManager final : public Singleton<ERManager> {
    ENGINE_TYPE(ERManager)
public:
    static constexpr const char* FIRST_AMBULANCE_KEY = "FirstAmbulance";
    // The first-ambulance shot: after the delay the camera shows the ambulance for the duration, then the
    // nurse camera holds the view until the first emergency patient is picked up.
    static constexpr float FIRST_AMBULANCE_SHOT_DURATION = 3.0f;
    static constexpr float FIRST_AMBULANCE_SHOT_DELAY = 0.5f;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    bool UnlockedER() const { return _unlockedER; }
    // Opens the emergency room (nothing in manual mode). The first opening ever brings the first
    // ambulance part-way along its path with its camera shot; every opening starts the ambulance chain.
    void UnlockER();
    // A new ambulance with the patient type `_eRPatientType[patientType]`. Refused (logged) while an
    // ambulance is in service, or for a type index outside the list.
    void CallAmbulance(int patientType);
    // The very first ambulance, put on the arrival path near `_ambulanceFirstSpawnPoint`.
    void CallAmbulanceFirst(int patientType);
    // Takes the patient of the ambulance in service out of its pool and prepares it; null (logged) when
    // the pool gives none.
    PatientControl* GetERPatient();
    // Pool id -> illness; empty for a pool id outside the emergency table.
    static std::string ProcessIllness(const std::string& patientType);
    // The ambulance in service reached the bay.
    void AmbulanceArrive();
    // The ambulance in service drives on along its departure path and is no longer in service.
    void AmbulanceLeave();
    // Appends a nurse to the free list (a nurse already in it is not added twice).
    void AddFreeNurse(NurseControl* nurse);

    // A dispatched nurse waits for a free bed (true) or has taken one (false). While the first-ambulance
    // shot keeps the player's control away, a waiting nurse hands control back: the game must not wait,
    // frozen, for a bed that perhaps only the player can free.
    void SetNurseWaitingForBed(bool waiting);
    // The first emergency patient of the first-ambulance sequence was picked up; `shotStarted` tells
    // whether its camera shot (which drops the nurse camera and gives control back) was started.
    void FirstPatientPickedUp(bool shotStarted);

    // Read-only views for the snapshot, tools and tests.
    AmbulanceControl* Ambulance() const { return _ambulance.get(); }
    bool AmbulanceWaiting() const { return _ambulanceWaiting; }
    std::vector<NurseControl*> FreeNurses() const;
    const std::string& CurrentPatientType() const { return _currentPatientType; }
    const std::vector<std::string>& ERPatientTypes() const { return _eRPatientType; }
    const std::vector<engine::Ref<engine::PathCreator>>& Paths() const { return _paths; }
    bool IsAmbulanceChainRunning() const { return _ambulanceChain.IsRunning(); }
    bool IsHoldingFirstAmbulanceView() const { return _holdingFirstAmbulanceView; }

private:
    // Starts the ambulance chain unless it already runs: a scene start never runs two.
    void StartAmbulanceChain();
    engine::Routine AmbulanceCounter();
    // Takes an ambulance from the pool and starts it on its arrival path; null when none could be had.
    AmbulanceControl* TakeAmbulance(int patientType);
    void DebugShortcuts();
    void Dispatch();
    int RandomPatientType() const;
    // After the first-ambulance shot: ends the view it leaves on the nurse when a nurse must wait for a
    // bed, or when the first pick-up came without (or before the end of) the patient's own shot.
    engine::Routine WatchFirstAmbulanceHold();
    // The nurse camera holds the view (without one: the player has no control), as the shot left it.
    bool FirstAmbulanceHoldInEffect() const;
    void DropNurseCamera();

    bool _isManual = false;
    bool _unlockedER = false;
    std::vector<engine::Ref<engine::PathCreator>> _paths;
    std::vector<engine::Ref<NurseControl>> _freeNurses;
    engine::Ref<AmbulanceControl> _ambulance;
    bool _ambulanceWaiting = false;
    float _minInterval = 20.0f;
    float _maxInterval = 40.0f;
    std::vector<std::string> _eRPatientType{"Patient_NoArm", "Patient_NoLeg", "Patient_Electrocuted",
                                            "Patient_Pregnant"};
    std::string _currentPatientType;
    engine::Ref<engine::Transform> _ambulanceFirstSpawnPoint;

    engine::RoutineHandle _ambulanceChain;
    bool _holdingFirstAmbulanceView = false;
    bool _nurseWaitingForBed = false;
    enum class FirstPickUp { None, WithShot, WithoutShot };
    FirstPickUp _firstPickUp = FirstPickUp::None;
};

}  // namespace game
