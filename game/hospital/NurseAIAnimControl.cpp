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
    const NurseAIControl* nurse = Nurse();
    const Bed* bed = nurse ? nurse->GetBed() : nullptr;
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

void NurseAIAnimControl::PillJump() { ThrowPill(); }

void NurseAIAnimControl::HideNeedle() { InjectNeedle(); }

}  // namespace game
