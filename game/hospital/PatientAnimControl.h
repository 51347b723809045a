#pragma once
// Sits on the patient's model beside its animator and forwards the clips' events to the patient.
#include "game/hospital/PatientControl.h"

namespace game {

class PatientAnimControl : public engine::Component {
    ENGINE_TYPE(PatientAnimControl)
public:
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;
    void Awake() override;

    void FinishGetOnBed();
    void FinishGetOutOfBed();
    void FinishRollOnBed();
    void SpecialMesh();
    void BackToNormal();

private:
    PatientControl* Patient(const char* event) const;

    engine::Ref<PatientControl> _patientControl;
};

}  // namespace game
