/*
 * Gathers the hospital's registrations in two independent functions, one for component types and
 * one for snapshot sections.
 */
#include "game/hospital/Register.h"

#include "engine/scene/TypeRegistry.h"
#include "game/hospital/AmbulanceControl.h"
#include "game/hospital/Bed.h"
#include "game/hospital/BedZone.h"
#include "game/hospital/ERManager.h"
#include "game/hospital/ERSnapshot.h"
#include "game/hospital/MissingLimbAnimControl.h"
#include "game/hospital/NurseAIAnimControl.h"
#include "game/hospital/NurseAIControl.h"
#include "game/hospital/NurseControl.h"
#include "game/hospital/PatientAnimControl.h"
#include "game/hospital/PatientControl.h"
#include "game/hospital/PatientElect.h"
#include "game/hospital/PatientManager.h"
#include "game/hospital/PatientNoLimb.h"
#include "game/hospital/PatientPregnant.h"
#include "game/hospital/PatientSnapshot.h"
#include "game/hospital/PlayerAnimControl.h"
#include "game/hospital/PlayerTreatmentControl.h"
#include "game/hospital/ReceptionDesk.h"
#include "game/hospital/ReceptionZone.h"
#include "game/hospital/UnlockReceptionAI.h"

namespace game {

// The list is kept by hand, so a new hospital component needs its header included above and its
// own Add line here. TreatmentAnimControl is left out because it has pure virtual methods and
// cannot be created; its subclass PlayerAnimControl is added instead.
void RegisterHospitalTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Add<PatientManager>();
    registry.Add<PatientControl>();
    registry.Add<PatientElect>();
    registry.Add<PatientNoLimb>();
    registry.Add<PatientPregnant>();
    registry.Add<PatientAnimControl>();
    registry.Add<MissingLimbAnimControl>();
    registry.Add<ReceptionZone>();
    registry.Add<ReceptionDesk>();
    registry.Add<UnlockReceptionAI>();
    registry.Add<Bed>();
    registry.Add<BedZone>();
    registry.Add<ERManager>();
    registry.Add<AmbulanceControl>();
    registry.Add<NurseControl>();
    registry.Add<NurseAIControl>();
    registry.Add<NurseAIAnimControl>();
    registry.Add<PlayerAnimControl>();
    registry.Add<PlayerTreatmentControl>();
}

// Only passes the work on: the patient sections are registered first, then the emergency room's. A
// section added inside either of those functions needs no change here.
void RegisterHospitalSnapshot() {
    RegisterPatientSnapshotSections();
    RegisterERSnapshotSections();
}

}  // namespace game
