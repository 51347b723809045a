#pragma once
namespace game {
// Adds the hospital's components (patients, reception, beds, emergency room, nurses) for scene files.
void RegisterHospitalTypes();
// Registers the hospital's headless snapshot sections.
void RegisterHospitalSnapshot();
}  // namespace game
