/*
 * Runs the walk-in line and keeps the two bed registers. A summon takes a patient from its pool,
 * appends it to _patientsToQueue and sends it to the slot at _queueIndex. On arrival the patient
 * is recorded in _patientQueue under its number, and only one recorded at slot 0 can be taken out,
 * which moves the rest up. _queueIndex is thus both the length of the line and the next slot to
 * fill. Timed arrivals come from a routine that starts its successor after each summon.
 */
#include "game/hospital/PatientManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frame/Constants.h"
#include "game/frame/PoolManager.h"
#include "game/hospital/Bed.h"
#include "game/hospital/PatientControl.h"
#include "game/presentation/CameraManager.h"

namespace game {

using engine::Debug;
using engine::Ref;
using engine::Transform;

namespace {

template <class T>
bool Contains(const std::vector<Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [item](const Ref<T>& entry) { return entry.get() == item; });
}

template <class T>
bool RemoveFirst(std::vector<Ref<T>>& list, const T* item) {
    auto found = std::find_if(list.begin(), list.end(), [item](const Ref<T>& entry) { return entry.get() == item; });
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

template <class T>
std::vector<T*> Raw(const std::vector<Ref<T>>& list) {
    std::vector<T*> raw;
    raw.reserve(list.size());
    for (const Ref<T>& entry : list) raw.push_back(entry.get());
    return raw;
}

std::string BedName(const Bed* bed) { return bed ? "'" + bed->gameObject()->name + "'" : "(none)"; }

}  // namespace

void PatientManager::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_isManual", _isManual);
    v("_unlockedReception", _unlockedReception);
    v("_patientQueueSlots", _patientQueueSlots);
    v("_spawnPoint", _spawnPoint);
    v("_firstSpawnPoint", _firstSpawnPoint);
    v("_doorOut", _doorOut);
    v("_minInterval", _minInterval);
    v("_maxInterval", _maxInterval);
    v("_patientArray", _patientArray);
}

void PatientManager::Methods(engine::MethodTable& m) {
    m.Add("UnlockReception", &PatientManager::UnlockReception);
}

void PatientManager::Awake() {
    Singleton<PatientManager>::Awake();
    if (!IsRegistered()) return;
    const std::string where = "PatientManager on '" + gameObject()->name + "': ";
    if (_patientQueueSlots.empty()) Debug::LogError(where + "no _patientQueueSlots are set; no patient can queue");
    for (size_t i = 0; i < _patientQueueSlots.size(); ++i)
        if (!_patientQueueSlots[i]) Debug::LogError(where + "queue slot " + std::to_string(i) + " is not set");
    if (_patientArray.empty()) Debug::LogError(where + "_patientArray is empty; no walk-in patient can be drawn");
    if (_minInterval > _maxInterval)
        Debug::LogWarning(where + "_minInterval is above _maxInterval; the waits are drawn between them anyway");
}

void PatientManager::Start() {
    InitQueue();
    if (_unlockedReception) StartArrivalChain();
}

void PatientManager::InitQueue() {
    // Once: an arrival registered before the first frame keeps its entry.
    if (_queueReady) return;
    _patientQueue.assign(_patientQueueSlots.size(), nullptr);
    _queueReady = true;
}

void PatientManager::Update() {
    SummonPatientTest();
}

void PatientManager::UnlockReception() {
    if (_isManual) return;
    _unlockedReception = true;
    SummonFirstPatient(GetRandomPatient());
    StartArrivalChain();
}

void PatientManager::StartArrivalChain() {
    // Both Start and UnlockReception come here; a second chain would double the arrival rate.
    if (_arrivalChain.IsRunning()) return;
    _arrivalChain = StartCoroutine("PatientCounter", PatientCounter());
}

void PatientManager::SummonFirstPatient(const std::string& poolID) {
    PatientControl* patient = SummonPatient(poolID, _firstSpawnPoint.get());
    // The key is written only after a successful summon, so a failed one leaves the camera shot
    // for a later call. It is written even when there is no camera manager.
    if (!patient || engine::PlayerPrefs::HasKey(FIRST_PATIENT_KEY)) return;
    if (CameraManager* camera = CameraManager::Instance())
        camera->SetFirstSpawn(patient->transform(), FIRST_SPAWN_SHOT_DURATION, FIRST_SPAWN_SHOT_DELAY);
    engine::PlayerPrefs::SetInt(FIRST_PATIENT_KEY, 1);
}

PatientControl* PatientManager::SummonPatient(const std::string& poolID) {
    return SummonPatient(poolID, _spawnPoint.get());
}

// Each check that can fail comes before the line is changed, so a null result leaves _queueIndex
// and both patient lists as they were. With four slots and two patients in line, the new one gets
// number 2 and the third slot, and _queueIndex becomes 3.
PatientControl* PatientManager::SummonPatient(const std::string& poolID, Transform* spawnPoint) {
    InitQueue();
    if (LineFull()) {
        Debug::LogError("PatientManager.SummonPatient: the line is full (" + std::to_string(_queueIndex) +
                        " patients); '" + poolID + "' is not summoned");
        return nullptr;
    }
    Transform* slot = _patientQueueSlots[static_cast<size_t>(_queueIndex)].get();
    if (!slot) {
        Debug::LogError("PatientManager.SummonPatient: queue slot " + std::to_string(_queueIndex) + " is not set");
        return nullptr;
    }
    PoolManager* pools = PoolManager::Instance();
    engine::GameObject* object = pools ? pools->GetObject(poolID) : nullptr;
    if (!object) {
        Debug::LogError("PatientManager.SummonPatient: no patient object from the pool '" + poolID + "'");
        return nullptr;
    }
    PatientControl* patient = object->GetComponent<PatientControl>();
    if (!patient) {
        Debug::LogError("PatientManager.SummonPatient: '" + object->name + "' from the pool '" + poolID +
                        "' has no PatientControl; it goes back to its pool");
        pools->ReturnObject(object);
        return nullptr;
    }
    if (spawnPoint) patient->PlaceAt(spawnPoint->position());
    patient->InitPatient(Illness::Basic);
    _patientsToQueue.emplace_back(patient);
    // The number is set before the walk starts, because PatientGetInQueue files the arrival under
    // it.
    patient->SetPatientNum(_queueIndex);
    patient->SetTarget(slot);
    _queueIndex += 1;
    return patient;
}

engine::Routine PatientManager::PatientCounter() {
    co_await engine::WaitForSeconds(engine::Random::Range(_minInterval, _maxInterval));
    // A full line does not count: the next random wait starts only after the next arrival.
    while (LineFull()) co_await engine::NextFrame();
    SummonPatient(GetRandomPatient());
    // The chain goes on even when the summon failed. The handle moves to the new routine, so
    // StartArrivalChain tests the newest link.
    _arrivalChain = StartCoroutine("PatientCounter", PatientCounter());
}

// The draw relies on Range leaving out its upper bound: with two ids it must give 0 or 1. The
// static empty string lets the method return a reference when there is nothing to draw from.
const std::string& PatientManager::GetRandomPatient() const {
    static const std::string none;
    if (_patientArray.empty()) return none;
    return _patientArray[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_patientArray.size())))];
}

bool PatientManager::PatientInQueueCheck() const {
    return !_patientQueue.empty() && _patientQueue[0].get() != nullptr;
}

void PatientManager::PatientGetInQueue(PatientControl* patient) {
    InitQueue();
    if (!patient) return;
    // Read at arrival, because the number drops when the line moves up: a patient that set out for
    // slot 2 and was moved up once on the way is recorded at slot 1.
    const int slot = patient->PatientNum();
    if (slot < 0 || slot >= static_cast<int>(_patientQueue.size())) {
        Debug::LogError("PatientManager.PatientGetInQueue: '" + patient->gameObject()->name + "' has queue number " +
                        std::to_string(slot) + ", outside the line of " + std::to_string(_patientQueue.size()));
        return;
    }
    _patientQueue[static_cast<size_t>(slot)] = Ref<PatientControl>(patient);
}

PatientControl* PatientManager::GetTopPatient() {
    // Only a patient standing at the front slot can leave the line: the others are still walking.
    if (!PatientInQueueCheck() || _patientsToQueue.empty()) return nullptr;
    PatientControl* patient = _patientQueue[0].get();
    // Emptied at once, so nobody else can be taken until the next patient has walked up and
    // registered. The first entry of _patientsToQueue, erased next, is this same patient, since
    // numbers follow the order of that list.
    _patientQueue[0] = nullptr;
    _patientsToQueue.erase(_patientsToQueue.begin());
    MovePatientsUp();
    return patient;
}

// Expects the front patient to be erased already, so index i is the new slot of entry i. With
// three in line, numbers 1 and 2 become 0 and 1, _queueIndex drops from 3 to 2, and the record at
// slot 2 is cleared. Records in between are not cleared: each names its former occupant until the
// next patient registers there.
void PatientManager::MovePatientsUp() {
    for (size_t i = 0; i < _patientsToQueue.size(); ++i) {
        PatientControl* patient = _patientsToQueue[i].get();
        // A destroyed patient still takes up its place, so those behind it keep number and slot in
        // step.
        if (!patient) continue;
        patient->SetPatientNum(patient->PatientNum() - 1);
        patient->SetTarget(_patientQueueSlots[i].get());
    }
    _queueIndex -= 1;
    if (_queueIndex >= 0 && _queueIndex < static_cast<int>(_patientQueue.size()))
        _patientQueue[static_cast<size_t>(_queueIndex)] = nullptr;
}

void PatientManager::AddFreeBed(Bed* bed) {
    if (!bed || Contains(_freeBeds, bed)) return;
    if (RemoveFirst(_occupiedBeds, bed))
        Debug::LogWarning("PatientManager.AddFreeBed: bed " + BedName(bed) + " was still occupied; it is free now");
    _freeBeds.emplace_back(bed);
}

// Ignores destroyed beds, as GetFreeBed does, so a true answer means that GetFreeBed has a bed to
// return.
bool PatientManager::BedCheck() const {
    return std::any_of(_freeBeds.begin(), _freeBeds.end(), [](const Ref<Bed>& bed) { return bed.get() != nullptr; });
}

// The returned bed is in neither list until it is registered again, so a second call cannot hand
// it out too.
Bed* PatientManager::GetFreeBed() {
    // A destroyed bed can serve nobody: it is dropped on the way.
    while (!_freeBeds.empty()) {
        Bed* bed = _freeBeds.front().get();
        _freeBeds.erase(_freeBeds.begin());
        if (bed) return bed;
    }
    return nullptr;
}

void PatientManager::AddOccupiedBed(Bed* bed) {
    if (!bed || Contains(_occupiedBeds, bed)) return;
    if (RemoveFirst(_freeBeds, bed))
        Debug::LogWarning("PatientManager.AddOccupiedBed: bed " + BedName(bed) + " was still free; it is occupied now");
    _occupiedBeds.emplace_back(bed);
}

void PatientManager::RemoveOccupiedBed(Bed* bed) {
    if (bed) RemoveFirst(_occupiedBeds, bed);
}

Bed* PatientManager::GetOccupiedBed() const {
    for (const Ref<Bed>& bed : _occupiedBeds)
        if (bed) return bed.get();
    return nullptr;
}

// Does not mark the bed: the same one is returned until AssignedNurseAI reports a nurse for it or
// it leaves the list.
Bed* PatientManager::GetUnattendedOccupiedBed() const {
    for (const Ref<Bed>& bed : _occupiedBeds)
        if (bed && !bed->AssignedNurseAI()) return bed.get();
    return nullptr;
}

bool PatientManager::CheckOccupiedBed() const { return GetOccupiedBed() != nullptr; }

bool PatientManager::IsFree(const Bed* bed) const { return bed && Contains(_freeBeds, bed); }

bool PatientManager::IsOccupied(const Bed* bed) const { return bed && Contains(_occupiedBeds, bed); }

std::vector<PatientControl*> PatientManager::PatientsToQueue() const { return Raw(_patientsToQueue); }

PatientControl* PatientManager::PatientAtSlot(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(_patientQueue.size())) return nullptr;
    return _patientQueue[static_cast<size_t>(slot)].get();
}

std::vector<Bed*> PatientManager::FreeBeds() const { return Raw(_freeBeds); }

std::vector<Bed*> PatientManager::OccupiedBeds() const { return Raw(_occupiedBeds); }

void PatientManager::SummonPatientTest() {
    // Keeps a key press on a full line from logging SummonPatient's error, and makes
    // _patientArray[0] valid below; the second id needs its own size check.
    if (LineFull() || _patientArray.empty()) return;
    using engine::Input;
    using engine::KeyCode;
    if (Input::GetKeyDown(KeyCode::Alpha0)) {
        SummonPatient(GetRandomPatient());
    } else if (Input::GetKeyDown(KeyCode::Alpha1)) {
        SummonPatient(_patientArray[0]);
    } else if (Input::GetKeyDown(KeyCode::Alpha2)) {
        if (_patientArray.size() > 1) SummonPatient(_patientArray[1]);
    }
}

}  // namespace game
