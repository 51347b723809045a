#pragma once
// Simple poses for characters made of plain shapes. The renderer reads what the Animator plays and
// bends the whole character (everything drawn below the Animator's object) accordingly: walking bobs
// and sways, lying turns the body flat on its back onto the object's origin, getting into or out of
// bed turns between the two over the state's time, treating leans forward and nods, cheering hops,
// sitting sinks. The scene objects themselves never move; only the picture does.
//
// A character's own space: origin at its feet (or where it lies), +Y up, +Z forward.
#include <string>

#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector3.h"

namespace engine {

enum class PoseKind { Standing, Walking, Lying, GettingIn, GettingUp, Treating, Cheering, Sitting };

// The pose a state name stands for, by the words in it (case and separators do not matter):
// "GetOnBed" -> GettingIn, "GetOutOfBed" / "GetUp" -> GettingUp, "Lying" / "PatientRollOnBed" -> Lying,
// "CheerTreatment" -> Cheering, "PillTreatment" / "Heal" -> Treating, "Sitting" -> Sitting,
// "Walk" / "Run" / "Move" -> Walking, anything else -> Standing.
PoseKind PoseFromStateName(const std::string& stateName);

struct PoseInput {
    PoseKind kind = PoseKind::Standing;
    float progress = 0.0f;       // 0..1 through a getting-in or getting-up state
    Vector3 boundsMin{-0.3f, 0.0f, -0.3f};  // the character's extent in its own space
    Vector3 boundsMax{0.3f, 1.8f, 0.3f};
    float walkPhase = 0.0f;      // radians, advanced by the distance walked
    float time = 0.0f;           // seconds, for the rhythm of treating and cheering
};

// The pose as a matrix in the character's own space (identity for Standing).
Matrix4x4 PoseMatrix(const PoseInput& input);

}  // namespace engine
