#pragma once
// The joints of a person drawn from parts (FigureShapes.h): how arms and legs turn at the shoulders
// and hips for what the character does. Walking swings them in a cycle driven by the distance walked,
// wider the faster it goes; the treatments and other gestures hold the arms where the action is.
//
// Angles are Euler degrees at the joint, in the character's space (+Y up, +Z forward): a negative X
// turn swings a hanging limb forward; a positive Z turn lifts the right arm (+X side) outward.
#include <string>

#include "engine/core/Vector3.h"
#include "engine/render/Pose.h"

namespace engine {

enum class Gesture {
    None,
    Writing,    // notes on a clipboard
    Throwing,   // a pill, overarm
    Injecting,  // a shot held out
    Shocking,   // both hands on the paddles, shaking
    Cheering,   // both arms up, waving
    Pushing,    // both hands on a mobile bed
    Limping,    // an ill walk, one hand held to the body
    Brisk,      // a healthy walk, out of the door
};

// By the words in an animation state's name, as PoseFromStateName reads them: "BasicTreatment" ->
// Writing, "PillTreatment" -> Throwing, "ShotTreatment" -> Injecting, "ElectricOutletTreatment" ->
// Shocking, "CheerTreatment" -> Cheering, "PushBed" -> Pushing, "HealthyWalk" -> Brisk, a patient's
// plain "Walk" -> Limping (`patient`: the character is a patient), anything else -> None.
Gesture GestureFromStateName(const std::string& stateName, bool patient);

struct SkeletonInput {
    PoseKind kind = PoseKind::Standing;
    Gesture gesture = Gesture::None;
    float walkPhase = 0.0f;  // radians, advanced by the distance walked
    float speed = 0.0f;      // world units per second
    float time = 0.0f;       // seconds
    float progress = 0.0f;   // through getting in or out of bed
};

struct LimbAngles {
    Vector3 leftArm, rightArm, leftLeg, rightLeg;
};

LimbAngles PoseLimbs(const SkeletonInput& input);

}  // namespace engine
