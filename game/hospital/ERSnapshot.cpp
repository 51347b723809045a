/*
 * Builds two JSON sections from the live state of the emergency room and the nurses.
 * RegisterERSnapshotSections hands the section functions to the snapshot registry; each looks its
 * objects up when it runs and passes them to the entry helpers. EmergencyNurseEntry serves both
 * sections, so an emergency nurse reads the same in "er" and in "nurses".
 */
#include "game/hospital/ERSnapshot.h"

#include <nlohmann/json.hpp>

#include "engine/host/Snapshot.h"
#include "engine/scene/World.h"
#include "game/hospital/AmbulanceControl.h"
#include "game/hospital/Bed.h"
#include "game/hospital/ERManager.h"
#include "game/hospital/NurseAIControl.h"
#include "game/hospital/NurseControl.h"
#include "game/hospital/PatientControl.h"

namespace game {

namespace {

using nlohmann::json;

// A null component becomes JSON null rather than being left out, so the keys of an entry stay the
// same whether or not there is a bed or patient.
json NameOf(const engine::Component* component) {
    return component ? json(component->gameObject()->name) : json(nullptr);
}

json Position(const engine::Transform* transform) {
    const engine::Vector3 p = transform->position();
    return json::array({p.x, p.y, p.z});
}

// With no ambulance in service the whole entry is null, not an object with empty fields.
json AmbulanceEntry(const AmbulanceControl* ambulance) {
    if (!ambulance) return nullptr;
    return {{"name", ambulance->gameObject()->name},
            {"phase", AmbulancePhaseName(ambulance->Phase())},
            {"position", Position(ambulance->transform())},
            {"pathIndex", ambulance->PathIndex()},
            {"speed", ambulance->Speed()}};
}

// An emergency nurse's bed and patient count only while she is on a case.
bool OnCase(NursePhase phase) { return phase != NursePhase::AtPost && phase != NursePhase::Returning; }

std::vector<NurseControl*> EmergencyNurses() {
    return engine::World::Get().FindObjectsOfType<NurseControl>(true);
}

// The phase decides whether bed and patient are shown, because NurseControl::ReturnToPost clears
// neither: without the check a returning nurse would still report her last case. An inactive nurse
// reads "locked" whatever her phase.
json EmergencyNurseEntry(const NurseControl& nurse) {
    const bool onCase = OnCase(nurse.Phase());
    return {{"name", nurse.gameObject()->name},
            {"kind", "emergency"},
            {"phase", nurse.gameObject()->activeInHierarchy() ? NursePhaseName(nurse.Phase()) : "locked"},
            {"bed", onCase ? NameOf(nurse.GetBed()) : json(nullptr)},
            {"patient", onCase ? NameOf(nurse.CurrentPatient()) : json(nullptr)}};
}

// The bed needs no phase check here: NurseAIControl clears it in both ReturnToPost and OnDisable.
json HiredNurseEntry(const NurseAIControl& nurse) {
    return {{"name", nurse.gameObject()->name},
            {"kind", "hired"},
            {"phase", nurse.gameObject()->activeInHierarchy() ? NurseAIPhaseName(nurse.Phase()) : "locked"},
            {"bed", NameOf(nurse.GetBed())},
            {"patient", NameOf(nurse.CurrentPatient())}};
}

// A scene without an ERManager gives null for the whole section. The free nurses keep the order in
// which ERManager returns them.
json ERSection() {
    const ERManager* er = ERManager::Instance();
    if (!er) return nullptr;
    json freeNurses = json::array();
    for (const NurseControl* nurse : er->FreeNurses()) freeNurses.push_back(NameOf(nurse));
    json nurses = json::array();
    for (const NurseControl* nurse : EmergencyNurses()) nurses.push_back(EmergencyNurseEntry(*nurse));
    return {{"open", er->UnlockedER()},
            {"ambulance", AmbulanceEntry(er->Ambulance())},
            {"waiting", er->AmbulanceWaiting()},
            {"patientType", er->CurrentPatientType()},
            {"freeNurses", freeNurses},
            {"nurses", nurses}};
}

// Emergency nurses come first, then hired ones. No ERManager is needed, so this section lists
// nurses even where "er" is null.
json NursesSection() {
    json nurses = json::array();
    for (const NurseControl* nurse : EmergencyNurses()) nurses.push_back(EmergencyNurseEntry(*nurse));
    for (const NurseAIControl* nurse : engine::World::Get().FindObjectsOfType<NurseAIControl>(true))
        nurses.push_back(HiredNurseEntry(*nurse));
    return nurses;
}

}  // namespace

void RegisterERSnapshotSections() {
    engine::Snapshot::RegisterSection("er", ERSection);
    engine::Snapshot::RegisterSection("nurses", NursesSection);
}

}  // namespace game
