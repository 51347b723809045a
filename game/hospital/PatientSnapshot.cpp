/*
 * Turns the state of patients, beds and reception into JSON sections for the engine's snapshot.
 * RegisterPatientSnapshotSections hands over four functions, and each reads the current state when
 * called. Patients are found through PooledPatients, so one outside the pools is missing from the
 * patients section but can still be named in a line or a bed. A missing manager or zone gives
 * null, false or empty values.
 */
#include "game/hospital/PatientSnapshot.h"

#include <nlohmann/json.hpp>

#include "engine/host/Snapshot.h"
#include "engine/scene/World.h"
#include "game/frame/PoolManager.h"
#include "game/hospital/Bed.h"
#include "game/hospital/BedZone.h"
#include "game/hospital/PatientControl.h"
#include "game/hospital/PatientManager.h"
#include "game/hospital/ReceptionZone.h"

namespace game {

namespace {

using nlohmann::json;

// A missing component becomes JSON null, so that it can be told from an object with an empty name.
json NameOf(const engine::Component* component) {
    return component ? json(component->gameObject()->name) : json(nullptr);
}

json PatientName(const PatientControl* patient) { return patient ? json(PatientSnapshotName(patient)) : json(nullptr); }

template <class T>
json Names(const std::vector<T*>& components) {
    json names = json::array();
    for (const T* component : components) names.push_back(NameOf(component));
    return names;
}

json PatientNames(const std::vector<PatientControl*>& line) {
    json names = json::array();
    for (const PatientControl* patient : line) names.push_back(PatientName(patient));
    return names;
}

// The bed a patient is bound to on this part of its road; none while queueing, leaving or pooled.
const Bed* BedOnRoad(const PatientControl& patient) {
    // GetBed is read only in these phases; in the others a bed the patient may still hold would be
    // misleading, so none is reported.
    switch (patient.Phase()) {
        case PatientPhase::WalkingToBed:
        case PatientPhase::GettingIntoBed:
        case PatientPhase::OnMobileBed:
        case PatientPhase::RollingOntoBed:
        case PatientPhase::InBed:
        case PatientPhase::Treated: return patient.GetBed();
        default: return nullptr;
    }
}

bool InLine(PatientPhase phase) { return phase == PatientPhase::WalkingToSlot || phase == PatientPhase::Queueing; }

// Every patient of the pools, with the pool it belongs to.
std::vector<std::pair<const PatientControl*, std::string>> PooledPatients() {
    // Pool objects are taken whether in use or waiting. The pointers are plain, so the list is for
    // use at once and not for keeping.
    std::vector<std::pair<const PatientControl*, std::string>> patients;
    const PoolManager* pools = PoolManager::Instance();
    if (!pools) return patients;
    for (const Pool& pool : pools->pools())
        for (const auto& object : pool.Objects)
            if (object)
                if (const PatientControl* patient = object->GetComponent<PatientControl>())
                    patients.emplace_back(patient, pool.PoolID);
    return patients;
}

json PatientsSection() {
    json patients = json::array();
    for (const auto& [patient, poolId] : PooledPatients()) {
        const PatientPhase phase = patient->Phase();
        const engine::Vector3 position = patient->transform()->position();
        // The queue number is reported only for a patient in the line, since GetTopPatient does
        // not clear it on the patient it takes out.
        patients.push_back({
            {"name", PatientSnapshotName(patient)},
            {"poolId", poolId},
            {"illness", patient->PatientIllness()},
            {"phase", PatientPhaseName(phase)},
            {"bed", NameOf(BedOnRoad(*patient))},
            {"queueNumber", InLine(phase) ? json(patient->PatientNum()) : json(nullptr)},
            {"position", json::array({position.x, position.y, position.z})},
        });
    }
    return patients;
}

// The order decides: the registers come first, so an inactive bed that is registered as free reads
// "free", not "locked". Without a manager both registers are passed over, and the bed is locked,
// beingLeft or reserved.
std::string BedState(const Bed& bed, const PatientManager* manager) {
    if (manager && manager->IsFree(&bed)) return "free";
    if (manager && manager->IsOccupied(&bed)) return "occupied";
    if (!bed.gameObject()->activeInHierarchy()) return "locked";
    // In neither register: reserved for a patient on its way, or left by one getting up.
    for (const auto& [patient, poolId] : PooledPatients())
        if (patient->Phase() == PatientPhase::Treated && patient->GetBed() == &bed) return "beingLeft";
    return "reserved";
}

json BedsSection() {
    const PatientManager* manager = PatientManager::Instance();
    json beds = json::array();
    // The argument asks for inactive beds too; without them BedState could never answer "locked".
    for (const Bed* bed : engine::World::Get().FindObjectsOfType<Bed>(true)) {
        const BedZone* zone = bed->BedZone();
        beds.push_back({
            {"name", bed->gameObject()->name},
            {"state", BedState(*bed, manager)},
            {"patient", PatientName(bed->CurrentPatient())},
            {"fill", zone ? json(zone->GaugeFill()) : json(nullptr)},
            {"free", manager && manager->IsFree(bed)},
            {"occupied", manager && manager->IsOccupied(bed)},
            {"nurse", bed->IsNurseAIHere()},
        });
    }
    return beds;
}

// Without a manager the whole section is null, while ReceptionSection still gives a closed
// reception with an empty line.
json RegistersSection() {
    const PatientManager* manager = PatientManager::Instance();
    if (!manager) return nullptr;
    return {{"line", PatientNames(manager->PatientsToQueue())},
            {"freeBeds", Names(manager->FreeBeds())},
            {"occupiedBeds", Names(manager->OccupiedBeds())}};
}

json ReceptionSection() {
    const PatientManager* manager = PatientManager::Instance();
    const ReceptionZone* zone = engine::World::Get().FindObjectOfType<ReceptionZone>(true);
    return {{"open", manager && manager->UnlockedReception()},
            {"line", manager ? PatientNames(manager->PatientsToQueue()) : json::array()},
            {"fill", zone ? json(zone->GaugeFill()) : json(nullptr)},
            {"receptionist", zone && zone->ReceptionAIUnlocked()}};
}

}  // namespace

// Searches the pools for the patient's own object and counts from 0, so the first object of a pool
// ends in #0. The name holds only while the order in Objects stays the same.
std::string PatientSnapshotName(const PatientControl* patient) {
    if (!patient) return {};
    if (const PoolManager* pools = PoolManager::Instance())
        for (const Pool& pool : pools->pools())
            for (size_t i = 0; i < pool.Objects.size(); ++i)
                if (pool.Objects[i].get() == patient->gameObject()) return pool.PoolID + "#" + std::to_string(i);
    return patient->gameObject()->name;
}

void RegisterPatientSnapshotSections() {
    engine::Snapshot::RegisterSection("patients", PatientsSection);
    engine::Snapshot::RegisterSection("beds", BedsSection);
    engine::Snapshot::RegisterSection("registers", RegistersSection);
    engine::Snapshot::RegisterSection("reception", ReceptionSection);
}

}  // namespace game
