#include "game/hospital/NurseAIControl.h"

#include "engine/core/Log.h"
#include "engine/scene/Layers.h"
#include "game/hospital/Bed.h"
#include "game/hospital/BedZone.h"
#include "game/hospital/NurseAIAnimControl.h"
#include "game/hospital/PatientControl.h"
#include "game/hospital/PatientManager.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

const char* NurseAIPhaseName(NurseAIPhase phase) {
    switch (phase) {
        case NurseAIPhase::AtPost: return "atPost";
        case NurseAIPhase::WalkingToBed: return "walkingToBed";
        case NurseAIPhase::TurningToBed: return "turningToBed";
        case NurseAIPhase::Treating: return "treating";
        case NurseAIPhase::WalkingBack: return "walkingBack";
    }
    return "atPost";
}

void NurseAIControl::Methods(engine::MethodTable& m) {
    NurseWalker::Methods(m);
    m.Add("ReturnToPost", &NurseAIControl::ReturnToPost);
}

void NurseAIControl::Awake() {
    SetUpWalker();
    _nurseAIAnimControl = GetComponent<NurseAIAnimControl>();
    if (!_nurseAIAnimControl)
        engine::Debug::LogWarning(Where() + ": no NurseAIAnimControl on the object; her treatments are not shown");
}

NurseAIPhase NurseAIControl::Phase() const {
    if (_goingToBed) {
        if (_treating) return NurseAIPhase::Treating;
        return _turnToBed.IsRunning() ? NurseAIPhase::TurningToBed : NurseAIPhase::WalkingToBed;
    }
    return _isMoving ? NurseAIPhase::WalkingBack : NurseAIPhase::AtPost;
}

void NurseAIControl::OnDisable() {
    // A nurse taken out of the scene gives her bed to the others.
    LeaveBed();
    _bed = nullptr;
    _goingToBed = false;
}

void NurseAIControl::Update() {
    SetAnimFloat(MOVE_SPEED_PARAM, AgentSpeed());
    if (!_goingToBed) {
        const PatientManager* patients = PatientManager::Instance();
        // Each nurse takes an occupied bed of her own: nurses sent to one nurse position keep each other
        // from reaching it, and none of them would ever treat.
        if (Bed* bed = patients ? patients->GetUnattendedOccupiedBed() : nullptr) {
            _goingToBed = true;
            _bed = bed;
            bed->SetAssignedNurseAI(this);
            SetTarget(bed->NurseAIPos());
        }
    }
    if (!_goingToBed) {
        if (_isMoving && DestinationReached()) StopMove();
        return;
    }
    if (!_bed || !_bed->CurrentPatient()) ReturnToPost();
    if (_isMoving && DestinationReached()) StopMove();
}

void NurseAIControl::OnArrived(const std::string& targetLayer) {
    if (targetLayer == BED_LAYER) {
        _turnToBed = StartCoroutine(TurnToBed());
    } else if (targetLayer == POST_LAYER) {
        StartCoroutine(TurnOutwards());
    }
}

engine::Routine NurseAIControl::TurnToBed() {
    if (!_bed) co_return;
    Vector3 toBed = _bed->transform()->position() - transform()->position();
    toBed.y = 0.0f;
    // Standing right over the bed gives no direction: she keeps her facing.
    const Quaternion end = toBed.sqrMagnitude() > 0.0f ? Quaternion::LookRotation(toBed) : transform()->rotation();
    co_await TurnTo(end, BED_TURN_DURATION);

    // A treatment that ended during the turn leaves a bed without a patient: no treatment starts, and the
    // per-frame step sends her back.
    Bed* bed = _bed.get();
    PatientControl* patient = bed ? bed->CurrentPatient() : nullptr;
    if (!patient) co_return;
    bed->SetNurseAI(true);
    if (game::BedZone* zone = bed->BedZone()) zone->AddOnGaugeFilled(this, &NurseAIControl::ReturnToPost);
    _treating = true;
    _currentPatient = patient;
    _illnessToTreat = patient->PatientIllness();
    if (!_isTreatmentAnimPlaying) {
        _isTreatmentAnimPlaying = true;
        if (_nurseAIAnimControl) _nurseAIAnimControl->PlayTreatmentAnimation();
    }
}

void NurseAIControl::LeaveBed() {
    if (_bed) {
        _bed->SetNurseAI(false);
        if (_bed->AssignedNurseAI() == this) _bed->SetAssignedNurseAI(nullptr);
        if (game::BedZone* zone = _bed->BedZone()) zone->RemoveOnGaugeFilled(this, &NurseAIControl::ReturnToPost);
    }
    _treating = false;
}

void NurseAIControl::ReturnToPost() {
    // A turn still under way would otherwise end by treating a bed she has left.
    if (_turnToBed.IsRunning()) {
        StopCoroutine(_turnToBed);
        RestoreAgentRotation();
    }
    _isTreatmentAnimPlaying = false;
    LeaveBed();
    _bed = nullptr;
    _goingToBed = false;
    SetTarget(_startPos.get());
}

}  // namespace game
