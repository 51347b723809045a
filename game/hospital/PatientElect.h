#pragma once
// The electrocuted emergency patient: a skeleton body and an electric effect replace the normal body
// while the clips ask for the special look.
#include "engine/ui/ParticleSystem.h"
#include "game/hospital/PatientControl.h"

namespace game {

class PatientElect : public PatientControl {
    ENGINE_TYPE(PatientElect)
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
    // An emergency patient keeps its agent off until it gets up.
    void ActivateNavigationAgent() override {}

private:
    engine::Ref<engine::GameObject> _mesh;
    engine::Ref<engine::GameObject> _skeletonMesh;
    engine::Ref<engine::ParticleSystem> _electricVFX;
};

}  // namespace game
