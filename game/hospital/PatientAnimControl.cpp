/*
 * Relays animation events from the model to the PatientControl set in _patientControl. Methods
 * registers the handlers by name, and each one fetches the patient through Patient(), which logs a
 * warning and drops the event when none is set. No state is kept here; whether an event still
 * counts is decided by the patient.
 */
#include "game/hospital/PatientAnimControl.h"

#include "engine/core/Log.h"

namespace game {

void PatientAnimControl::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_patientControl", _patientControl);
}

void PatientAnimControl::Methods(engine::MethodTable& m) {
    m.Add("FinishGetOnBed", &PatientAnimControl::FinishGetOnBed);
    m.Add("FinishGetOutOfBed", &PatientAnimControl::FinishGetOutOfBed);
    m.Add("FinishRollOnBed", &PatientAnimControl::FinishRollOnBed);
    m.Add("SpecialMesh", &PatientAnimControl::SpecialMesh);
    m.Add("BackToNormal", &PatientAnimControl::BackToNormal);
}

void PatientAnimControl::Awake() {
    if (!_patientControl)
        engine::Debug::LogError("PatientAnimControl on '" + gameObject()->name +
                                "': no _patientControl is set; the clips' events reach nobody");
}

// The event name is used only for the warning text; callers must test the result, since null is a
// normal return here.
PatientControl* PatientAnimControl::Patient(const char* event) const {
    PatientControl* patient = _patientControl.get();
    if (!patient)
        engine::Debug::LogWarning(std::string("PatientAnimControl.") + event + " on '" + gameObject()->name +
                                  "': no patient to forward the event to");
    return patient;
}

void PatientAnimControl::FinishGetOnBed() {
    // Goes through the guarded entry rather than PatientControl::FinishGetOnBed, because the
    // patient's Update may already have completed the same boarding.
    if (PatientControl* patient = Patient("FinishGetOnBed")) patient->OnGetOnBedEvent();
}

void PatientAnimControl::FinishGetOutOfBed() {
    if (PatientControl* patient = Patient("FinishGetOutOfBed")) patient->FinishGetOutOfBed();
}

void PatientAnimControl::FinishRollOnBed() {
    if (PatientControl* patient = Patient("FinishRollOnBed")) patient->OnRollOnBedEvent();
}

void PatientAnimControl::SpecialMesh() {
    // Does nothing for a plain patient: the base version is empty and only overrides give it an
    // effect.
    if (PatientControl* patient = Patient("SpecialMesh")) patient->SpecialMesh();
}

void PatientAnimControl::BackToNormal() {
    if (PatientControl* patient = Patient("BackToNormal")) patient->BackToNormal();
}

}  // namespace game
