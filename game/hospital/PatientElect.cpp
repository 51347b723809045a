/*
 * Swaps an emergency patient's normal body for a skeleton with an electric effect, and turns its
 * agent on and off. GetOnERBed hides the body until FinishGetOnBed shows it; after that
 * SpecialMesh and BackToNormal switch between the two looks.
 */
#include "game/hospital/PatientElect.h"

namespace game {

void PatientElect::Fields(engine::FieldVisitor& v) {
    PatientControl::Fields(v);
    v("_mesh", _mesh);
    v("_skeletonMesh", _skeletonMesh);
    v("_electricVFX", _electricVFX);
}

// The normal look is restored before the base step, so a patient disabled in the middle of the
// special look does not come back as a skeleton.
void PatientElect::DisablePatient() {
    SetAgentEnabled(false);
    BackToNormal();
    PatientControl::DisablePatient();
}

void PatientElect::GetOnERBed(engine::Transform* startPos) {
    ShowObject(_mesh, false);
    PatientControl::GetOnERBed(startPos);
}

// Boarding the mobile bed only changes the looks; the bed is registered when the patient rolls onto it.
void PatientElect::FinishGetOnBed() { ShowObject(_mesh, true); }

void PatientElect::FinishRollToBed() {
    ZeroLocalPositionKeeping(_mesh.get());
    ShowObject(_mesh, true);
    ShowObject(_skeletonMesh, false);
    PatientControl::FinishRollToBed();
}

void PatientElect::GetOutOfBed() {
    BackToNormal();
    SetAgentEnabled(true);
    PatientControl::GetOutOfBed();
}

void PatientElect::SpecialMesh() {
    ShowObject(_mesh, false);
    ShowObject(_skeletonMesh, true);
    if (engine::ParticleSystem* vfx = _electricVFX.get()) vfx->Play();
}

void PatientElect::BackToNormal() {
    ShowObject(_mesh, true);
    ShowObject(_skeletonMesh, false);
    if (engine::ParticleSystem* vfx = _electricVFX.get()) vfx->Stop();
}

}  // namespace game
