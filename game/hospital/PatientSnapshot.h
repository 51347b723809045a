#pragma once
#include <string>

namespace game {

class PatientControl;

// The snapshot sections of the walk-in flow: "patients", "beds", "registers" and "reception".
void RegisterPatientSnapshotSections();

// How the snapshot names a patient: its pool id and its place in the pool ("Patient_Headache#2"), since
// the copies of one template share their object name; the object's name for a patient of no pool; null
// JSON is written for no patient, so this answers "" then.
std::string PatientSnapshotName(const PatientControl* patient);

}  // namespace game
