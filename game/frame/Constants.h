#pragma once
// The game's shared constants: sound-effect indexes, pool ids, illnesses and their treatments.
#include <string>
#include <string_view>

namespace game {

// Index of the clip in the audio manager's clip array.
struct SFX {
    static constexpr int MONEY_FLY = 0;
    static constexpr int MONEY_FLY_FINISH = 1;
    static constexpr int UNLOCK = 2;
    static constexpr int MONEY_CHECK_IN = 3;
    static constexpr int RECEPTION_TYPING = 4;
    static constexpr int TREATMENT_FINISH = 5;
    static constexpr int TREATMENT_WRITING = 6;
    static constexpr int TREATMENT_THROW = 7;
    static constexpr int TREATMENT_SHOT = 8;
    static constexpr int ELECTRIC_CHARGE = 9;
    static constexpr int TREATMENT_CHEER = 10;
    static constexpr int Count = 11;
};

// A pool's id is the name of its template object.
struct PoolID {
    static constexpr const char* Money = "Money";
    static constexpr const char* Ambulance = "Ambulance";
    static constexpr const char* Patient_Stomachache = "Patient_Stomachache";
    static constexpr const char* Patient_Headache = "Patient_Headache";
    static constexpr const char* Patient_Electrocuted = "Patient_Electrocuted";
    static constexpr const char* Patient_NoArm = "Patient_NoArm";
    static constexpr const char* Patient_NoLeg = "Patient_NoLeg";
    static constexpr const char* Patient_Pregnant = "Patient_Pregnant";
};

struct Illness {
    static constexpr const char* Basic = "Basic";
    static constexpr const char* NoArm = "NoArm";
    static constexpr const char* NoLeg = "NoLeg";
    static constexpr const char* Electrocuted = "Electrocuted";
    static constexpr const char* Pregnant = "Pregnant";
};

// Names of animation states of the treating character's controller.
struct Treatment {
    static constexpr const char* BasicTreatment = "BasicTreatment";
    static constexpr const char* PillTreatment = "PillTreatment";
    static constexpr const char* ShotTreatment = "ShotTreatment";
    static constexpr const char* ElectricOutletTreatment = "ElectricOutletTreatment";
    // Exactly so: the pregnant treatment is the cheer state.
    static constexpr const char* PregnantTreatment = "CheerTreatment";
};

// The treatment state an illness calls for (one of the names above); empty for an unknown illness.
std::string_view TreatmentFor(std::string_view illness);

// What a stackable object is; StackObject (the carried-stack piece) derives from this to nest the enum.
struct StackObjectKinds {
    enum class ObjType { Money = 0, Medicine = 1 };
};

}  // namespace game
