#pragma once
namespace game {
// The snapshot sections of the walk-in flow: "patients", "beds", "registers" and "reception".
void RegisterPatientSnapshotSections();
}  // namespace game
