/*
 * Runs the emergency service: a repeating coroutine takes an ambulance from the pool, the
 * ambulance reports its arrival, and Update sends a free nurse to meet it. The nurse side then
 * fetches the patient and lets the ambulance go, which opens the way for the next call. _ambulance
 * is the shared gate that keeps the service to one ambulance at a time. The first unlock also
 * holds a camera view, which a second coroutine ends once the pick-up has moved on.
 */
#include "game/hospital/ERManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/frame/Constants.h"
#include "game/frame/PoolManager.h"
#include "game/hospital/AmbulanceControl.h"
#include "game/hospital/NurseControl.h"
#include "game/hospital/PatientControl.h"
#include "game/player/PlayerManager.h"
#include "game/presentation/CameraManager.h"

namespace game {

using engine::KeyCode;

void ERManager::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_isManual", _isManual);
    v("_unlockedER", _unlockedER);
    v("_paths", _paths);
    v("_minInterval", _minInterval);
    v("_maxInterval", _maxInterval);
    v("_eRPatientType", _eRPatientType);
    v("_ambulanceFirstSpawnPoint", _ambulanceFirstSpawnPoint);
}

void ERManager::Methods(engine::MethodTable& m) {
    Component::Methods(m);
    m.Add("UnlockER", &ERManager::UnlockER);
    m.Add("CallAmbulance", &ERManager::CallAmbulance);
}

// A duplicate returns before the checks, so only the registered manager reports its settings. The
// checks just log; nothing is corrected or disabled.
void ERManager::Awake() {
    Singleton<ERManager>::Awake();
    if (!IsRegistered()) return;
    const std::string where = "ERManager on '" + gameObject()->name + "': ";
    if (_paths.size() < 2 || !_paths[0] || !_paths[1])
        engine::Debug::LogError(where + "_paths needs an arrival path and a departure path; ambulances cannot "
                                        "wait at the bay and leave");
    if (_minInterval > _maxInterval)
        engine::Debug::LogWarning(where + "_minInterval is above _maxInterval; the waits between ambulances "
                                          "are drawn between the two anyway");
    if (_eRPatientType.empty())
        engine::Debug::LogError(where + "_eRPatientType is empty; no ambulance can be called");
}

void ERManager::Start() {
    // Covers a scene in which the emergency room is already unlocked; otherwise UnlockER starts
    // the chain.
    if (_unlockedER) StartAmbulanceChain();
}

// Does nothing in manual mode. The preference key makes the special first ambulance a one-time
// event: once it is stored, unlocking only starts the regular chain.
void ERManager::UnlockER() {
    if (_isManual) return;
    _unlockedER = true;
    if (engine::PlayerPrefs::HasKey(FIRST_AMBULANCE_KEY)) {
        StartAmbulanceChain();
        return;
    }
    CallAmbulanceFirst(RandomPatientType());
    // The chain begins its first wait while the first ambulance is still driving, and cannot call
    // another until that one has left.
    StartAmbulanceChain();
    CameraManager* cameras = CameraManager::Instance();
    // The shot follows the ambulance in service; with none (a scene fault, logged) there is nothing to show
    // and nobody would ever end the held view.
    if (cameras && _ambulance) {
        const std::vector<NurseControl*> nurses = FreeNurses();
        // With no free nurse the camera is given null as its nurse target.
        engine::Transform* nurse = nurses.empty() ? nullptr : nurses.front()->transform();
        cameras->SetFirstAmbulance(_ambulance->transform(), FIRST_AMBULANCE_SHOT_DURATION,
                                   FIRST_AMBULANCE_SHOT_DELAY, nurse);
        // The hold state is reset before the watcher starts, because the watcher and
        // FirstPatientPickedUp both decide from it.
        _holdingFirstAmbulanceView = true;
        _nurseWaitingForBed = false;
        _firstPickUp = FirstPickUp::None;
        StartCoroutine(WatchFirstAmbulanceHold());
    }
    // Stored even when no shot could be shown, so the introduction is not tried again at a later
    // unlock.
    engine::PlayerPrefs::SetInt(FIRST_AMBULANCE_KEY, 1);
}

int ERManager::RandomPatientType() const {
    // An empty type list is not caught here; TakeAmbulance refuses whatever index comes out.
    return engine::Random::Range(0, static_cast<int>(_eRPatientType.size()));
}

// The gate and the index are checked before the pool is asked, so a refused call borrows nothing.
// A null result means no ambulance entered service and the previous patient type still stands.
AmbulanceControl* ERManager::TakeAmbulance(int patientType) {
    if (_ambulance) {
        engine::Debug::LogWarning("ERManager.CallAmbulance: an ambulance is still in service; no second one is "
                                  "called");
        return nullptr;
    }
    if (patientType < 0 || patientType >= static_cast<int>(_eRPatientType.size())) {
        engine::Debug::LogError("ERManager.CallAmbulance: patient type " + std::to_string(patientType) +
                                " is outside the " + std::to_string(_eRPatientType.size()) +
                                " types of _eRPatientType; no ambulance is called");
        return nullptr;
    }
    PoolManager* pool = PoolManager::Instance();
    engine::GameObject* object = pool ? pool->GetObject(PoolID::Ambulance) : nullptr;
    if (!object) {
        engine::Debug::LogError("ERManager.CallAmbulance: the pool gives no \"Ambulance\"; no ambulance is called");
        return nullptr;
    }
    auto* ambulance = object->GetComponent<AmbulanceControl>();
    if (!ambulance) {
        engine::Debug::LogError("ERManager.CallAmbulance: the pooled '" + object->name +
                                "' has no AmbulanceControl; it goes back to the pool");
        // Without this the object would stay active, and the pool would count it as lent out for
        // good.
        pool->ReturnObject(object);
        return nullptr;
    }
    // From here until AmbulanceLeave further calls are refused.
    _ambulance = ambulance;
    ambulance->InitAmbulance();
    ambulance->SetPaths(_paths);
    // Remembered for GetERPatient, which runs later, when the patient is fetched.
    _currentPatientType = _eRPatientType[patientType];
    return ambulance;
}

void ERManager::CallAmbulance(int patientType) { TakeAmbulance(patientType); }

void ERManager::CallAmbulanceFirst(int patientType) {
    // Runs after TakeAmbulance has set the paths, since the starting distance is measured on the
    // arrival path. It replaces the plain start made there.
    if (AmbulanceControl* ambulance = TakeAmbulance(patientType))
        ambulance->InitAmbulanceFirst(_ambulanceFirstSpawnPoint.get());
}

void ERManager::StartAmbulanceChain() {
    // Start and UnlockER can both lead here; a second running chain would draw its own waits and
    // compete for the same ambulance slot.
    if (_ambulanceChain.IsRunning()) return;
    _ambulanceChain = StartCoroutine("AmbulanceCounter", AmbulanceCounter());
}

engine::Routine ERManager::AmbulanceCounter() {
    // Each call waits a fresh random time, then for the bay to be free; the next wait starts after the call.
    while (true) {
        // If 12 s is drawn but the current ambulance leaves only after 30 s, the next call comes
        // at about 30 s and a new wait is drawn then. A refused call also just leads to another
        // wait.
        co_await engine::WaitForSeconds(engine::Random::Range(_minInterval, _maxInterval));
        while (_ambulance) co_await engine::NextFrame();
        CallAmbulance(RandomPatientType());
    }
}

void ERManager::Update() {
    DebugShortcuts();
    Dispatch();
}

void ERManager::DebugShortcuts() {
    // Keys are ignored while an ambulance is in service, which avoids the warning TakeAmbulance
    // would log.
    if (_ambulance) return;
    // Keypad 0 draws a random type, while keypad 1 to 4 pick indexes 0 to 3. An index beyond the
    // configured list is logged and refused by TakeAmbulance.
    if (engine::Input::GetKeyDown(KeyCode::Keypad0)) CallAmbulance(RandomPatientType());
    else if (engine::Input::GetKeyDown(KeyCode::Keypad1)) CallAmbulance(0);
    else if (engine::Input::GetKeyDown(KeyCode::Keypad2)) CallAmbulance(1);
    else if (engine::Input::GetKeyDown(KeyCode::Keypad3)) CallAmbulance(2);
    else if (engine::Input::GetKeyDown(KeyCode::Keypad4)) CallAmbulance(3);
}

// Tried every frame while an ambulance waits, so it does not matter whether the ambulance or a
// free nurse comes first.
void ERManager::Dispatch() {
    if (!_ambulanceWaiting) return;
    // Destroyed nurses leave the list; a nurse whose object is inactive cannot run her errand and waits
    // in the list for a later dispatch.
    std::erase_if(_freeNurses, [](const engine::Ref<NurseControl>& nurse) { return !nurse; });
    auto ready = std::find_if(_freeNurses.begin(), _freeNurses.end(),
                              [](const engine::Ref<NurseControl>& nurse) { return nurse->isActiveAndEnabled(); });
    // The waiting flag stays set, so the next frame tries again.
    if (ready == _freeNurses.end()) return;
    // The pointer is taken out before the erase, which invalidates the iterator.
    NurseControl* nurse = ready->get();
    _freeNurses.erase(ready);
    // List and flag are settled before the nurse starts, so one arrival sends exactly one nurse
    // and she is no longer offered as free.
    _ambulanceWaiting = false;
    nurse->GoToAmbulance();
}

// Uses the type stored by the latest successful call, so the patient must be fetched before
// another ambulance is called. The caller has to handle null, returned when the pool has no such
// object or it lacks a PatientControl.
PatientControl* ERManager::GetERPatient() {
    PoolManager* pool = PoolManager::Instance();
    engine::GameObject* object = pool ? pool->GetObject(_currentPatientType) : nullptr;
    if (!object) {
        engine::Debug::LogError("ERManager.GetERPatient: the pool gives no '" + _currentPatientType + "'");
        return nullptr;
    }
    auto* patient = object->GetComponent<PatientControl>();
    if (!patient) {
        engine::Debug::LogError("ERManager.GetERPatient: the pooled '" + object->name +
                                "' has no PatientControl; it goes back to the pool");
        pool->ReturnObject(object);
        return nullptr;
    }
    patient->InitPatient(ProcessIllness(_currentPatientType));
    return patient;
}

// Maps a pool id to the illness name, for example "Patient_NoArm" to "NoArm". Ids outside these
// four, such as "Patient_Headache", give an empty string.
std::string ERManager::ProcessIllness(const std::string& patientType) {
    if (patientType == PoolID::Patient_NoArm) return Illness::NoArm;
    if (patientType == PoolID::Patient_NoLeg) return Illness::NoLeg;
    if (patientType == PoolID::Patient_Electrocuted) return Illness::Electrocuted;
    if (patientType == PoolID::Patient_Pregnant) return Illness::Pregnant;
    return {};
}

// Only raises the flag; the nurse is chosen by Dispatch during this manager's own Update.
void ERManager::AmbulanceArrive() { _ambulanceWaiting = true; }

// The slot is freed as soon as the ambulance sets off, not when it reaches the end of its path. A
// new call may therefore come while it is still driving; being active, it is not lent again, and
// the pool supplies another.
void ERManager::AmbulanceLeave() {
    if (_ambulance) _ambulance->LeaveTheScene();
    _ambulance = nullptr;
}

void ERManager::AddFreeNurse(NurseControl* nurse) {
    if (!nurse) return;
    // A nurse listed twice could be sent on a second errand while still on her first.
    const bool listed = std::any_of(_freeNurses.begin(), _freeNurses.end(),
                                    [nurse](const engine::Ref<NurseControl>& free) { return free.get() == nurse; });
    if (!listed) _freeNurses.emplace_back(nurse);
}

// Keeps the order of the list, so the front is the nurse who has been free longest. The raw
// pointers are meant for immediate use, as they do not notice a nurse being destroyed.
std::vector<NurseControl*> ERManager::FreeNurses() const {
    std::vector<NurseControl*> nurses;
    for (const auto& nurse : _freeNurses)
        if (nurse) nurses.push_back(nurse.get());
    return nurses;
}

void ERManager::SetNurseWaitingForBed(bool waiting) { _nurseWaitingForBed = waiting; }

// Only the first report during the hold counts; later ones, and those outside the hold, are
// ignored. The watcher acts on the stored value, so a pick-up during the ambulance shot is not
// lost.
void ERManager::FirstPatientPickedUp(bool shotStarted) {
    if (!_holdingFirstAmbulanceView || _firstPickUp != FirstPickUp::None) return;
    _firstPickUp = shotStarted ? FirstPickUp::WithShot : FirstPickUp::WithoutShot;
}

// Ends the held view in one of three ways: the patient's own shot takes over, something else has
// already changed the view, or the nurse is waiting or has picked up without a shot. Only the last
// gives control back to the player here.
engine::Routine ERManager::WatchFirstAmbulanceHold() {
    // The shot hands the view to the nurse camera when it ends; acting before that would be undone.
    // The same two waits, started after the shot's, end in the same frames, after it.
    co_await engine::WaitForSeconds(FIRST_AMBULANCE_SHOT_DELAY);
    co_await engine::WaitForSeconds(FIRST_AMBULANCE_SHOT_DURATION);
    co_await engine::NextFrame();
    while (_holdingFirstAmbulanceView) {
        if (_firstPickUp == FirstPickUp::WithShot) {
            // A pick-up during the ambulance shot: the patient's shot dropped the nurse camera before the
            // ambulance shot raised it again, and gives control back itself.
            DropNurseCamera();
            break;
        }
        // Another shot may have taken the view over meanwhile: nothing left to end.
        if (!FirstAmbulanceHoldInEffect()) break;
        if (_nurseWaitingForBed || _firstPickUp == FirstPickUp::WithoutShot) {
            DropNurseCamera();
            if (PlayerManager* player = PlayerManager::Instance()) player->SetCanControl(true);
            break;
        }
        co_await engine::NextFrame();
    }
    // Reached on every way out of the loop, so that later pick-up reports no longer count.
    _holdingFirstAmbulanceView = false;
}

// The nurse camera's priority decides when that camera exists. Without it, the player's lack of
// control stands in as the sign, and with no player either the hold counts as over.
bool ERManager::FirstAmbulanceHoldInEffect() const {
    const CameraManager* cameras = CameraManager::Instance();
    if (const engine::VirtualCamera* nurseCam = cameras ? cameras->FirstNurseCam() : nullptr)
        return nurseCam->Priority == CameraManager::NURSE_PRIORITY;
    const PlayerManager* player = PlayerManager::Instance();
    return player && !player->CanControl();
}

void ERManager::DropNurseCamera() {
    // Only ever lowers the priority: a camera already at or below IDLE_PRIORITY is left as it is,
    // and a missing manager or camera is passed over.
    if (CameraManager* cameras = CameraManager::Instance())
        if (engine::VirtualCamera* nurseCam = cameras->FirstNurseCam())
            if (nurseCam->Priority > CameraManager::IDLE_PRIORITY) nurseCam->Priority = CameraManager::IDLE_PRIORITY;
}

}  // namespace game
