#include "game/hospital/NurseAIAnimControl.h"

#include "engine/core/Log.h"
#include "game/hospital/Bed.h"
#include "game/hospital/NurseAIControl.h"

namespace game {

void NurseAIAnimControl::Methods(engine::MethodTable& m) {
    TreatmentAnimControl::Methods(m);
    m.Add("PlayTreatmentAnimation", &NurseAIAnimControl::PlayTreatmentAnimation);
    m.Add("FinishTreatmentAnimation", &NurseAIAnimControl::FinishTreatmentAnimation);
    m.Add("PillJump", &NurseAIAnimControl::PillJump);
    m.Add("HideNeedle", &NurseAIAnimControl::HideNeedle);
    m.Add("ElectricDischarge", &NurseAIAnimControl::ElectricDischarge);
}

void NurseAIAnimControl::Awake() {
    _nurseAIControl = GetComponent<NurseAIControl>();
    _anim = GetComponent<engine::Animator>();
    if (!_nurseAIControl)
        engine::Debug::LogError(Where() + ": no NurseAIControl on the object; there is no bed to treat");
}

NurseAIControl* NurseAIAnimControl::Nurse() const {
    if (!_nurseAIControl) _nurseAIControl = GetComponent<NurseAIControl>();
    return _nurseAIControl.get();
}

engine::Transform* NurseAIAnimControl::TreatedBed() const {
    // Only the bed she stands at and treats: one she is still walking to is not treated yet.
    const NurseAIControl* nurse = Nurse();
    const Bed* bed = nurse && nurse->Phase() == NurseAIPhase::Treating ? nurse->GetBed() : nullptr;
    return bed ? bed->transform() : nullptr;
}

std::string NurseAIAnimControl::TreatedIllness() const {
    const NurseAIControl* nurse = Nurse();
    return nurse ? nurse->IllnessToTreat() : std::string();
}

void NurseAIAnimControl::PlayTreatmentAnimation() { EnterTreatmentState(PrepareTreatment(TreatedIllness())); }

void NurseAIAnimControl::FinishTreatmentAnimation() {
    if (_anim) _anim->SetTrigger(FINISHED_TRIGGER);
}

// Her treatment clip plays on after she has left the bed, until her walk takes over (a long frame at a
// high time scale runs a good part of it): its events then have nothing to act on.
void NurseAIAnimControl::PillJump() {
    if (TreatedBed()) ThrowPill();
}

void NurseAIAnimControl::HideNeedle() {
    if (TreatedBed()) InjectNeedle();
}

}  // namespace game
