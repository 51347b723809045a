#include "game/hospital/PatientPregnant.h"

namespace game {

void PatientPregnant::Fields(engine::FieldVisitor& v) {
    PatientControl::Fields(v);
    v("_meshBefore", _meshBefore);
    v("_meshAfter", _meshAfter);
    v("_baby", _baby);
    v("_babyGroup", _babyGroup);
}

void PatientPregnant::DisablePatient() {
    SetAgentEnabled(false);
    // The pose is saved at boarding; before any boarding the group is where the template put it.
    if (engine::Transform* group = _babyGroup.get(); group && _babyGroupSaved) {
        group->SetLocalPosition(_babyGroupStartPos);
        group->SetLocalRotation(_babyGroupStartRot);
    }
    ShowObject(_baby, false);
    PatientControl::DisablePatient();
}

void PatientPregnant::GetOnERBed(engine::Transform* startPos) {
    if (const engine::Transform* group = _babyGroup.get()) {
        _babyGroupStartPos = group->localPosition();
        _babyGroupStartRot = group->localRotation();
        _babyGroupSaved = true;
    }
    ShowObject(_meshBefore, false);
    ShowObject(_meshAfter, false);
    PatientControl::GetOnERBed(startPos);
}

// Boarding the mobile bed only changes the looks; the bed is registered when the patient rolls onto it.
void PatientPregnant::FinishGetOnBed() { ShowObject(_meshBefore, true); }

void PatientPregnant::FinishRollToBed() {
    ZeroLocalPositionKeeping(_meshBefore.get());
    PatientControl::FinishRollToBed();
}

void PatientPregnant::GetOutOfBed() {
    SetAgentEnabled(true);
    PatientControl::GetOutOfBed();
}

void PatientPregnant::SpecialMesh() {
    ShowObject(_meshBefore, false);
    ShowObject(_meshAfter, true);
}

void PatientPregnant::BackToNormal() {
    ShowObject(_meshBefore, true);
    ShowObject(_meshAfter, false);
}

}  // namespace game
