/*
 * Checks patients in by way of the gauge inherited from GaugeZone. The overrides decide whether
 * the zone works at all (CheckZoneCondition), whether the gauge may fill (CanProcessGauge) and
 * what a full gauge does (PerformGaugeAction). Queue and beds are asked of the PatientManager anew
 * each time, so nothing about them is stored here.
 */
#include "game/hospital/ReceptionZone.h"

#include "game/frame/Constants.h"
#include "game/hospital/Bed.h"
#include "game/hospital/PatientControl.h"
#include "game/hospital/PatientManager.h"
#include "game/hospital/ReceptionDesk.h"
#include "game/hospital/ZoneCanvasScale.h"
#include "game/presentation/AudioManager.h"

namespace game {

void ReceptionZone::Fields(engine::FieldVisitor& v) {
    GaugeZone::Fields(v);
    v("_receptionDesk", _receptionDesk);
    v("_zoneCanvas", _zoneCanvas);
    v("_noMoreBedCanvas", _noMoreBedCanvas);
}

void ReceptionZone::Methods(engine::MethodTable& m) {
    GaugeZone::Methods(m);
    m.Add("UnlockReceptionAI", &ReceptionZone::UnlockReceptionAI);
}

ReceptionDesk* ReceptionZone::receptionDesk() const { return _receptionDesk.get(); }

void ReceptionZone::Update() {
    GaugeZone::Update();
    UpdateSigns();
    PulseZoneCanvas(*this, _zoneCanvas.get(), _isPlayerHere, _canvasScaled);
}

// With nobody waiting, both canvases are off. With a patient and a free bed, the gauge shows and
// the sign is off. With a patient but no bed, the sign comes on and the gauge canvas keeps the
// state it had.
void ReceptionZone::UpdateSigns() {
    const PatientManager* manager = PatientManager::Instance();
    engine::Canvas* sign = _noMoreBedCanvas.get();
    engine::Canvas* gaugeCanvas = _gaugeCanvas.get();
    if (!manager || !manager->PatientInQueueCheck()) {
        if (sign) sign->SetEnabled(false);
        if (gaugeCanvas) gaugeCanvas->SetEnabled(false);
    } else if (manager->BedCheck()) {
        if (gaugeCanvas) gaugeCanvas->SetEnabled(true);
        if (sign) sign->SetEnabled(false);
    } else if (sign) {
        sign->SetEnabled(true);
    }
}

bool ReceptionZone::CheckZoneCondition() {
    return _receptionAIUnlocked || GaugeZone::CheckZoneCondition();
}

void ReceptionZone::PlayerLeavesZone() { ResetGauge(); }

bool ReceptionZone::CanProcessGauge() {
    const PatientManager* manager = PatientManager::Instance();
    return manager && manager->PatientInQueueCheck() && manager->BedCheck();
}

void ReceptionZone::PerformGaugeAction() {
    PatientManager* manager = PatientManager::Instance();
    // The bed seen while the gauge filled may have gone to an emergency nurse since: the gauge stays
    // full and the front patient keeps its place until a bed is free.
    if (!CanProcessGauge()) return;
    // The check above has vouched for a manager, a waiting patient and a free bed, which is why
    // none of the three is tested for null below.
    ResetGauge();
    PatientControl* patient = manager->GetTopPatient();
    Bed* bed = manager->GetFreeBed();
    patient->SetBed(bed);
    patient->SetTarget(bed->PatientStart());
    if (ReceptionDesk* desk = _receptionDesk.get()) desk->PayMoney(patient->transform());
    // Check-ins made by the receptionist while the player is elsewhere pay the same but stay
    // silent.
    if (_isPlayerHere)
        if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudioOnce(SFX::MONEY_CHECK_IN);
}

}  // namespace game
