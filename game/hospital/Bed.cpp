/*
 * Ties a bed to its patient, its nurse and its money. On creation it offers itself to
 * PatientManager as free; afterwards others set and clear the patient and nurse, and BedZone
 * triggers the payment. People are held as references, which read as null once their object is
 * destroyed.
 */
#include "game/hospital/Bed.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/hospital/BedZone.h"
#include "game/hospital/NurseAIControl.h"
#include "game/hospital/PatientControl.h"
#include "game/hospital/PatientManager.h"
#include "game/zones/MoneyStack.h"

namespace game {

void Bed::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_moneyStack", _moneyStack);
    v("_patientStart", _patientStart);
    v("_nurseAIPos", _nurseAIPos);
    v("_eRTurn", _eRTurn);
    v("_eRStop", _eRStop);
    v("_needle", _needle);
    v("_bedZone", _bedZone);
}

// Missing references are logged and the bed carries on without them. PatientManager has to be
// registered before this runs, because the bed offers itself only here.
void Bed::Awake() {
    const std::string where = "Bed '" + gameObject()->name + "': ";
    if (!_patientStart) engine::Debug::LogError(where + "no _patientStart is set; no patient can lie in it");
    if (!_moneyStack) engine::Debug::LogError(where + "no _moneyStack is set; its patients pay nothing");
    if (PatientManager* manager = PatientManager::Instance()) {
        manager->AddFreeBed(this);
    } else {
        engine::Debug::LogError(where + "created before the PatientManager; it never becomes free");
    }
    // The unlock records of the level are keyed by object names: this marks the bed's unlock as done.
    engine::PlayerPrefs::SetInt(gameObject()->name, 1);
}

PatientControl* Bed::CurrentPatient() const { return _currentPatient.get(); }

// Accepts null, which is how BedZone empties the bed after treatment.
void Bed::SetCurrentPatient(PatientControl* patient) { _currentPatient = engine::Ref<PatientControl>(patient); }

NurseAIControl* Bed::AssignedNurseAI() const { return _assignedNurseAI.get(); }

void Bed::SetAssignedNurseAI(NurseAIControl* nurse) { _assignedNurseAI = engine::Ref<NurseAIControl>(nurse); }

// The amount is read from the patient, so this must run before the current patient is cleared.
void Bed::PayMoney() {
    PatientControl* patient = _currentPatient.get();
    if (!patient) {
        engine::Debug::LogError("Bed.PayMoney on '" + gameObject()->name +
                                "': no patient lies in the bed; nothing is paid");
        return;
    }
    // Without a stack the payment is dropped silently here; Awake has already logged the missing
    // reference.
    if (MoneyStack* stack = _moneyStack.get()) stack->ProduceMoney(patient->Money(), transform());
}

}  // namespace game
