/*
 * Turns an animation state's name into a gesture by keyword, then computes arm and leg angles from
 * that gesture, the pose kind and the clock. The angles are built in layers: a hanging rest pose,
 * the walking swing, the gesture's arms, and last the pose kind, so a later layer overrides an
 * earlier one. Nothing is kept between calls; the caller supplies time, walk phase and progress
 * each time.
 */
#include "engine/render/Skeleton.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Drops everything but letters and digits as well, so "Basic Treatment" and "basic_treatment" both
// become "basictreatment" and match the same word.
std::string Lower(const std::string& name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c))) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

bool Has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// Mirrors a right-side angle onto the left side.
Vector3 Mirror(const Vector3& a) { return Vector3(a.x, -a.y, -a.z); }

}  // namespace

// The first matching word wins, so order matters: "HealthyWalk" also contains "walk" and must meet
// the "healthy" test first, or a patient would limp out.
Gesture GestureFromStateName(const std::string& stateName, bool patient) {
    const std::string w = Lower(stateName);
    if (Has(w, "pill")) return Gesture::Throwing;
    if (Has(w, "shot") || Has(w, "inject")) return Gesture::Injecting;
    if (Has(w, "electric")) return Gesture::Shocking;
    if (Has(w, "cheer")) return Gesture::Cheering;
    if (Has(w, "basictreatment") || Has(w, "writ")) return Gesture::Writing;
    if (Has(w, "push")) return Gesture::Pushing;
    if (Has(w, "healthy")) return Gesture::Brisk;
    if (patient && Has(w, "walk")) return Gesture::Limping;
    return Gesture::None;
}

LimbAngles PoseLimbs(const SkeletonInput& in) {
    LimbAngles out;
    const float t = in.time;
    // Arms hang a little away from the body.
    Vector3 right(0.0f, 0.0f, 6.0f + 1.5f * std::sin(t * 1.8f));
    Vector3 left = Mirror(right);
    float legSwing = 0.0f;

    const bool walking = in.kind == PoseKind::Walking;
    if (walking) {
        // A stride opens wider with speed; arms swing against the legs.
        float amplitude = std::clamp(in.speed / 3.0f, 0.45f, 1.0f) * 30.0f;
        if (in.gesture == Gesture::Limping) amplitude *= 0.6f;
        if (in.gesture == Gesture::Brisk) amplitude *= 1.15f;
        const float s = std::sin(in.walkPhase);
        legSwing = amplitude * s;
        right.x = -0.8f * amplitude * s;
        left.x = 0.8f * amplitude * s;
    }
    // Opposite signs put one leg forward while the other is back; the arm on the other side goes
    // forward with it.
    out.leftLeg = Vector3(-legSwing, 0, 0);
    out.rightLeg = Vector3(legSwing, 0, 0);

    // Only arms change here, so a character who walks while pushing or writing keeps the leg swing
    // set above.
    switch (in.gesture) {
        case Gesture::Writing:
            left = Vector3(-65.0f, 0.0f, -18.0f);  // holds the clipboard in front
            right = Vector3(-58.0f + 6.0f * std::sin(t * 9.0f), 0.0f, -12.0f + 5.0f * std::sin(t * 6.0f));
            break;
        case Gesture::Throwing: {
            // Back over the shoulder, then over and forward.
            const float swing = 0.5f + 0.5f * std::sin(t * 4.5f);
            right = Vector3(40.0f - 200.0f * swing, 0.0f, 8.0f);
            left = Vector3(-25.0f, 0.0f, -8.0f);
            break;
        }
        case Gesture::Injecting:
            right = Vector3(-82.0f + 7.0f * std::sin(t * 5.0f), 0.0f, -6.0f);
            left = Vector3(-45.0f, 0.0f, -10.0f);
            break;
        case Gesture::Shocking: {
            const float shake = 5.0f * std::sin(t * 38.0f);
            right = Vector3(-85.0f + shake, 0.0f, -10.0f);
            left = Vector3(-85.0f - shake, 0.0f, 10.0f);
            break;
        }
        case Gesture::Cheering: {
            const float wave = 14.0f * std::sin(t * 8.0f);
            right = Vector3(-165.0f, 0.0f, -25.0f + wave);
            left = Mirror(right);
            break;
        }
        case Gesture::Pushing:
            right = Vector3(-72.0f, 0.0f, -4.0f);
            left = Mirror(right);
            break;
        case Gesture::Limping:
            right = Vector3(-48.0f, 0.0f, -32.0f);  // a hand held to the aching body
            break;
        case Gesture::Brisk:
        case Gesture::None:
            break;
    }

    // Runs last so that lying down or sitting overrides the walk and the gesture.
    switch (in.kind) {
        case PoseKind::Lying:
        case PoseKind::GettingIn:
        case PoseKind::GettingUp: {
            // Arms along the body; knees drawn up while getting in or out.
            right = Vector3(0.0f, 0.0f, 5.0f);
            left = Mirror(right);
            // Half a sine wave: straight at progress 0 and 1, bent -35 degrees at 0.5, so the legs
            // meet the flat lying pose without a jump.
            const float bend = in.kind == PoseKind::Lying ? 0.0f : -35.0f * std::sin(kPi * std::clamp(in.progress, 0.0f, 1.0f));
            out.leftLeg = out.rightLeg = Vector3(bend, 0, 0);
            break;
        }
        case PoseKind::Sitting:
            out.leftLeg = out.rightLeg = Vector3(-85.0f, 0, 0);
            // Only the X turn is replaced; the sideways Z turn from the rest pose or gesture
            // stays.
            right.x = left.x = -30.0f;
            break;
        default:
            break;
    }
    out.leftArm = left;
    out.rightArm = right;
    return out;
}

}  // namespace engine
