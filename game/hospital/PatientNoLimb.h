#pragma once
// The emergency patient with a missing arm or leg: bloody looks until treated, then a limb grows back
// and the renderers get the healed material.
#include <vector>

#include "engine/look/Material.h"
#include "engine/look/Renderer.h"
#include "game/hospital/PatientControl.h"

namespace game {

class PatientNoLimb : public PatientControl {
    ENGINE_TYPE(PatientNoLimb)
public:
    void Fields(engine::FieldVisitor& v) override;

    void DisablePatient() override;
    void GetOnERBed(engine::Transform* startPos) override;
    void FinishGetOnBed() override;
    void FinishRollToBed() override;
    void GetOutOfBed() override;

protected:
    void ActivateNavigationAgent() override {}

private:
    void SetRenderersMaterial(engine::Material* material);

    engine::Ref<engine::GameObject> _mesh;
    engine::Ref<engine::GameObject> _missingLimb;
    engine::Ref<engine::GameObject> _missingLimbScaleLerp;
    std::vector<engine::Ref<engine::Renderer>> _renderers;
    engine::Ref<engine::Material> _healedMaterial;
    engine::Ref<engine::Material> _bloodMaterial;
};

}  // namespace game
