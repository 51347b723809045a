/*
 * Runs an emergency nurse through one case at a time: reserve a bed, fetch the patient, wheel it
 * to the bed, roll it over, go back. SetTarget starts each walk, Update notices its end, and
 * OnArrived picks the next step from the layer of the target reached. Coroutines cover the waits
 * and turns between walks. _phase, _bed and _currentPatient carry the case from step to step, and
 * both the normal end and AbandonCase finish in ReturnToPost, which makes her free again.
 */
#include "game/hospital/NurseControl.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/hospital/Bed.h"
#include "game/hospital/ERManager.h"
#include "game/hospital/PatientControl.h"
#include "game/hospital/PatientManager.h"
#include "game/presentation/CameraManager.h"

namespace game {

using engine::Quaternion;

// The snapshot writes these strings as the nurse's "phase", so renaming one changes that output.
const char* NursePhaseName(NursePhase phase) {
    switch (phase) {
        case NursePhase::AtPost: return "atPost";
        case NursePhase::WaitingForBed: return "waitingForBed";
        case NursePhase::ToAmbulance: return "toAmbulance";
        case NursePhase::PickingUp: return "pickingUp";
        case NursePhase::ToBed: return "toBed";
        case NursePhase::Transferring: return "transferring";
        case NursePhase::Returning: return "returning";
    }
    return "atPost";
}

void NurseControl::Fields(engine::FieldVisitor& v) {
    NurseWalker::Fields(v);
    v("_patientPos", _patientPos);
    v("_ambulancePickUp", _ambulancePickUp);
    v("_emergencyLight", _emergencyLight);
}

void NurseControl::Methods(engine::MethodTable& m) {
    NurseWalker::Methods(m);
    m.Add("GoToAmbulance", &NurseControl::GoToAmbulance);
    m.Add("ReturnToPost", &NurseControl::ReturnToPost);
}

void NurseControl::Awake() {
    SetUpWalker();
    if (!_patientPos) engine::Debug::LogError(Where() + ": no _patientPos is set; she cannot carry a patient");
    if (!_ambulancePickUp)
        engine::Debug::LogError(Where() + ": no _ambulancePickUp is set; she cannot reach the ambulance");
    ERManager* er = ERManager::Instance();
    if (!er) {
        engine::Debug::LogError(Where() + ": there is no ERManager; the nurse is never dispatched");
        return;
    }
    // She joins the free list before the room opens, so the ambulance chain that UnlockER starts
    // already finds a nurse. Later nurses find the room open and only join.
    er->AddFreeNurse(this);
    if (!er->UnlockedER()) er->UnlockER();
}

void NurseControl::Update() {
    SetAnimFloat(MOVING_PARAM, AgentSpeed());
    const PatientManager* patients = PatientManager::Instance();
    _hasFreeBed = patients && patients->BedCheck();
    if (_isMoving && DestinationReached()) StopMove();
}

// A full case passes the layers in this order: ambulance, turn point, bed, post.
void NurseControl::OnArrived(const std::string& targetLayer) {
    if (targetLayer == AMBULANCE_LAYER) {
        GetPatient();
    } else if (targetLayer == TURN_LAYER) {
        if (_bed && _bed->ERStop()) {
            SetTarget(_bed->ERStop());
        } else {
            engine::Debug::LogError(Where() + ": the reserved bed has no ERStop; the patient is rolled over here");
            StartCoroutine(AlignWithBed());
        }
    } else if (targetLayer == BED_LAYER) {
        StartCoroutine(AlignWithBed());
    } else if (targetLayer == POST_LAYER) {
        // She is free from the moment she starts back, so a new case may begin before she reaches
        // her post. If she arrives while already WaitingForBed, that phase must stay.
        if (_phase == NursePhase::Returning) _phase = NursePhase::AtPost;
        StartCoroutine(TurnOutwards());
    }
}

void NurseControl::GoToAmbulance() { StartCoroutine(MoveToAmbulance()); }

// Returns true only with _bed set to the new bed; on false _bed keeps its old value.
bool NurseControl::TakeFreeBed() {
    PatientManager* patients = PatientManager::Instance();
    if (!patients || !patients->BedCheck()) return false;
    Bed* bed = patients->GetFreeBed();
    if (!bed) return false;
    _bed = bed;
    return true;
}

// Retries once a frame until a bed is hers, and only then walks to the ambulance, so a patient is
// not picked up without a reserved bed. If a bed is free at once, the loop body never runs and the
// waiting flag is just cleared.
engine::Routine NurseControl::MoveToAmbulance() {
    _phase = NursePhase::WaitingForBed;
    // The bed is checked and taken in one step: a bed the reception took in the same frame is never
    // counted on.
    while (!TakeFreeBed()) {
        if (ERManager* er = ERManager::Instance()) er->SetNurseWaitingForBed(true);
        co_await engine::NextFrame();
    }
    if (ERManager* er = ERManager::Instance()) er->SetNurseWaitingForBed(false);
    _phase = NursePhase::ToAmbulance;
    SetTarget(_ambulancePickUp.get());
    ShowLight(true);
}

void NurseControl::GetPatient() {
    // Set before anything can fail: AbandonCase sends the ambulance away only in this phase.
    _phase = NursePhase::PickingUp;
    ERManager* er = ERManager::Instance();
    // Without _patientPos the pool is not asked at all, so no patient is taken out that she could
    // not carry.
    PatientControl* patient = er && _patientPos ? er->GetERPatient() : nullptr;
    if (!patient) {
        engine::Debug::LogError(Where() + ": no emergency patient to take at the ambulance; the case is dropped");
        AbandonCase();
        return;
    }
    _currentPatient = patient;
    patient->transform()->SetPosition(_patientPos->position());
    patient->SetBed(_bed.get());
    patient->GetOnERBed(_patientPos.get());
    StartCoroutine(MoveToBed());
    bool shotStarted = false;
    // _firstPatient limits the key lookup to her first pick-up; the saved key keeps the shot from
    // repeating for other nurses or in later sessions.
    if (_firstPatient) {
        _firstPatient = false;
        if (!engine::PlayerPrefs::HasKey(FIRST_ER_PATIENT_KEY)) {
            FirstPatientShot(patient);
            shotStarted = true;
        }
    }
    // Reported at each successful pick-up, with true only when the shot was requested.
    er->FirstPatientPickedUp(shotStarted);
}

void NurseControl::FirstPatientShot(PatientControl* patient) {
    if (CameraManager* cameras = CameraManager::Instance())
        cameras->SetFirstSpawn(patient->transform(), FIRST_PATIENT_SHOT_DURATION, FIRST_PATIENT_SHOT_DELAY);
    // Saved even when there is no CameraManager, so the shot counts as used either way.
    engine::PlayerPrefs::SetInt(FIRST_ER_PATIENT_KEY, 1);
}

engine::Routine NurseControl::MoveToBed() {
    co_await engine::WaitForSeconds(PICK_UP_TIME);
    if (ERManager* er = ERManager::Instance()) er->AmbulanceLeave();
    // Leaving PickingUp right after the ambulance drives off matters: a case dropped later must
    // not send away the next ambulance.
    _phase = NursePhase::ToBed;
    // The route falls back in steps: ERTurn first, then ERStop, and with neither the patient is
    // rolled over where she stands.
    engine::Transform* turn = _bed ? _bed->ERTurn() : nullptr;
    if (turn) {
        SetTarget(turn);
    } else {
        engine::Debug::LogError(Where() + ": the reserved bed has no ERTurn; she wheels straight to its ERStop");
        if (_bed && _bed->ERStop()) {
            SetTarget(_bed->ERStop());
        } else {
            StartCoroutine(AlignWithBed());
        }
    }
}

engine::Routine NurseControl::AlignWithBed() {
    _phase = NursePhase::Transferring;
    co_await TurnTo(Quaternion::Euler(0.0f, ALIGN_YAW, 0.0f), ALIGN_DURATION);
    // Patient and bed are read after the turn, since either may have gone while it ran.
    PatientControl* patient = _currentPatient.get();
    engine::Transform* bedStart = _bed ? _bed->PatientStart() : nullptr;
    if (!patient || !bedStart) {
        engine::Debug::LogError(Where() + ": no patient or no bed to roll it onto; the case is dropped");
        AbandonCase();
        co_return;
    }
    // The transfer calls back later, when the nurse may no longer exist; the Ref lets the callback
    // check that, which a raw pointer could not.
    engine::Ref<NurseControl> self(this);
    patient->TriggerBedTransfer(bedStart, [self] {
        if (self) self->ReturnToPost();
    });
}

// Drops the case at any stage. The bed goes back to the free beds because no patient will lie in
// it, and the phase is tested before ReturnToPost overwrites it.
void NurseControl::AbandonCase() {
    if (_bed)
        if (PatientManager* patients = PatientManager::Instance()) patients->AddFreeBed(_bed.get());
    _bed = nullptr;
    _currentPatient = nullptr;
    // The ambulance in service is sent away so the next one can come.
    if (_phase == NursePhase::PickingUp)
        if (ERManager* er = ERManager::Instance()) er->AmbulanceLeave();
    ReturnToPost();
}

void NurseControl::ReturnToPost() {
    ShowLight(false);
    _phase = NursePhase::Returning;
    // She is listed as free before the walk back, so she can be dispatched on the way. Calling
    // this twice does no harm to the list, which refuses duplicates.
    if (ERManager* er = ERManager::Instance()) er->AddFreeNurse(this);
    SetTarget(_startPos.get());
}

void NurseControl::ShowLight(bool show) {
    // The light is optional; a nurse without one works the same.
    if (_emergencyLight) _emergencyLight->SetActive(show);
}

}  // namespace game
