/*
 * Changes the looks of an emergency patient from bloody to healed. The blood material goes on in
 * DisablePatient, so the patient is already bloody at its next use, and the healed one goes on in
 * GetOutOfBed. The body is hidden from GetOnERBed until FinishGetOnBed.
 */
#include "game/hospital/PatientNoLimb.h"

namespace game {

void PatientNoLimb::Fields(engine::FieldVisitor& v) {
    PatientControl::Fields(v);
    v("_mesh", _mesh);
    v("_missingLimb", _missingLimb);
    v("_missingLimbScaleLerp", _missingLimbScaleLerp);
    v("_renderers", _renderers);
    v("_healedMaterial", _healedMaterial);
    v("_bloodMaterial", _bloodMaterial);
}

// Unset renderers are skipped. The material is passed on as it is, so an unset one reaches
// SetMaterial as null.
void PatientNoLimb::SetRenderersMaterial(engine::Material* material) {
    for (const engine::Ref<engine::Renderer>& renderer : _renderers)
        if (renderer) renderer->SetMaterial(material);
}

void PatientNoLimb::DisablePatient() {
    SetRenderersMaterial(_bloodMaterial.get());
    SetAgentEnabled(false);
    PatientControl::DisablePatient();
}

void PatientNoLimb::GetOnERBed(engine::Transform* startPos) {
    ShowObject(_mesh, false);
    ShowObject(_missingLimb, false);
    PatientControl::GetOnERBed(startPos);
}

// Boarding the mobile bed only changes the looks; the bed is registered when the patient rolls onto it.
void PatientNoLimb::FinishGetOnBed() { ShowObject(_mesh, true); }

void PatientNoLimb::FinishRollToBed() {
    ZeroLocalPositionKeeping(_mesh.get());
    PatientControl::FinishRollToBed();
}

void PatientNoLimb::GetOutOfBed() {
    SetAgentEnabled(true);
    ShowObject(_missingLimbScaleLerp, true);
    SetRenderersMaterial(_healedMaterial.get());
    PatientControl::GetOutOfBed();
}

}  // namespace game
