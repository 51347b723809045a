#pragma once
// The pregnant emergency patient: the body changes to its after-birth look while the clips ask for it;
// the baby group's pose is saved when she boards the mobile bed and restored when she returns to her pool.
#include "engine/core/Quaternion.h"
#include "game/hospital/PatientControl.h"

namespace game {

class PatientPregnant : public PatientControl {
    ENGINE_TYPE(PatientPregnant)
public:
    void Fields(engine::FieldVisitor& v) override;

    void DisablePatient() override;
    void GetOnERBed(engine::Transform* startPos) override;
    void FinishGetOnBed() override;
    void FinishRollToBed() override;
    void GetOutOfBed() override;
    void SpecialMesh() override;
    void BackToNormal() override;

protected:
    void ActivateNavigationAgent() override {}

private:
    engine::Ref<engine::GameObject> _meshBefore;
    engine::Ref<engine::GameObject> _meshAfter;
    engine::Ref<engine::GameObject> _baby;
    engine::Ref<engine::Transform> _babyGroup;
    engine::Vector3 _babyGroupStartPos;
    engine::Quaternion _babyGroupStartRot;
    bool _babyGroupSaved = false;
};

}  // namespace game
