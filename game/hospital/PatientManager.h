#pragma once
// The walk-in line in front of the reception, the chain of timed arrivals, and the hospital's two bed
// registers (free beds and occupied beds) that the reception, the emergency nurses and the hired nurses
// share.
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "game/frame/Singleton.h"

namespace game {

class Bed;
class PatientControl;

class PatientManager final : public Singleton<PatientManager> {
    ENGINE_TYPE(PatientManager)
public:
    static constexpr const char* FIRST_PATIENT_KEY = "FirstPatientSpawned";
    static constexpr float FIRST_SPAWN_SHOT_DURATION = 2.5f;
    static constexpr float FIRST_SPAWN_SHOT_DELAY = 1.0f;

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    bool UnlockedReception() const { return _unlockedReception; }
    engine::Transform* DoorOut() const { return _doorOut.get(); }

    // Opens the reception: the first patient arrives at the first spawn point and the arrival chain
    // starts. Does nothing in manual mode.
    void UnlockReception();
    // An arrival at the first spawn point, with the once-per-installation camera shot.
    void SummonFirstPatient(const std::string& poolID);
    // An arrival at the spawn point (or the given one): taken from its pool, prepared, appended to the
    // line and sent to the next slot. Null (logged) when the pool gives no patient or the line is full.
    PatientControl* SummonPatient(const std::string& poolID);
    PatientControl* SummonPatient(const std::string& poolID, engine::Transform* spawnPoint);

    // A patient has arrived at the front slot.
    bool PatientInQueueCheck() const;
    // Records the patient's arrival at the slot of its queue number.
    void PatientGetInQueue(PatientControl* patient);
    // Takes the front patient out of the line and moves the others up; null when nobody stands at the
    // front slot.
    PatientControl* GetTopPatient();

    // Bed registers. A bed is in at most one of them: adding a bed that is already in the list does
    // nothing, and adding it to one list takes it out of the other.
    void AddFreeBed(Bed* bed);
    bool BedCheck() const;
    // Removes and returns the first free bed; null when there is none.
    Bed* GetFreeBed();
    void AddOccupiedBed(Bed* bed);
    void RemoveOccupiedBed(Bed* bed);
    // The first occupied bed (it stays in the list); null when there is none.
    Bed* GetOccupiedBed() const;
    // The first occupied bed that no hired nurse is sent to (it stays in the list); null when there is none.
    Bed* GetUnattendedOccupiedBed() const;
    bool CheckOccupiedBed() const;
    bool IsFree(const Bed* bed) const;
    bool IsOccupied(const Bed* bed) const;

    // Read-only views for the snapshot, tools and tests.
    int QueueIndex() const { return _queueIndex; }
    int QueueCapacity() const { return static_cast<int>(_patientQueueSlots.size()); }
    // Patients of the line, front first (dead entries read null).
    std::vector<PatientControl*> PatientsToQueue() const;
    // The patient registered at slot i, or null.
    PatientControl* PatientAtSlot(int slot) const;
    std::vector<Bed*> FreeBeds() const;
    std::vector<Bed*> OccupiedBeds() const;
    bool IsArrivalChainRunning() const { return _arrivalChain.IsRunning(); }
    const std::vector<std::string>& PatientArray() const { return _patientArray; }

private:
    const std::string& GetRandomPatient() const;
    void InitQueue();
    void MovePatientsUp();
    // Starts the arrival chain unless one already runs: a scene start never runs two.
    void StartArrivalChain();
    engine::Routine PatientCounter();
    void SummonPatientTest();
    bool LineFull() const { return _queueIndex >= QueueCapacity(); }

    bool _isManual = false;
    bool _unlockedReception = false;
    std::vector<engine::Ref<engine::Transform>> _patientQueueSlots;
    std::vector<engine::Ref<PatientControl>> _patientQueue;
    int _queueIndex = 0;
    std::vector<engine::Ref<PatientControl>> _patientsToQueue;
    std::vector<engine::Ref<Bed>> _freeBeds;
    std::vector<engine::Ref<Bed>> _occupiedBeds;
    engine::Ref<engine::Transform> _spawnPoint;
    engine::Ref<engine::Transform> _firstSpawnPoint;
    engine::Ref<engine::Transform> _doorOut;
    float _minInterval = 5.0f;
    float _maxInterval = 10.0f;
    std::vector<std::string> _patientArray{"Patient_Stomachache", "Patient_Headache"};

    bool _queueReady = false;
    engine::RoutineHandle _arrivalChain;
};

}  // namespace game
