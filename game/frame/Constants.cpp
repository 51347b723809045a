/*
 * Picks a treatment state by exact, case-sensitive comparison of the illness name; the returned
 * views point at string literals, so they outlive the call.
 */
#include "game/frame/Constants.h"

namespace game {

std::string_view TreatmentFor(std::string_view illness) {
    if (illness == Illness::Basic) return Treatment::BasicTreatment;
    if (illness == Illness::NoArm) return Treatment::PillTreatment;
    if (illness == Illness::NoLeg) return Treatment::ShotTreatment;
    if (illness == Illness::Electrocuted) return Treatment::ElectricOutletTreatment;
    if (illness == Illness::Pregnant) return Treatment::PregnantTreatment;
    // A pool id such as "Patient_NoArm" also ends here, since only "NoArm" matches.
    return {};
}

}  // namespace game
