/*
 * Turns an animation state name into a pose, and a pose into a matrix for the whole character.
 * PoseFromStateName reduces the name to bare lower-case letters and digits and takes the first
 * group of words that matches. PoseMatrix then computes the pose from its input alone, with no
 * memory between frames, so the caller must advance progress, walkPhase and time.
 */
#include "engine/render/Pose.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Quaternion.h"

namespace engine {

namespace {

// "Get_On-Bed" becomes "getonbed".
std::string Words(const std::string& name) {
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c))) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

bool HasAny(const std::string& text, std::initializer_list<const char*> words) {
    return std::any_of(words.begin(), words.end(), [&](const char* w) { return text.find(w) != std::string::npos; });
}

float SmoothStep(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // Starts and ends with zero speed: 0.25 gives about 0.16, 0.5 gives 0.5.
    return t * t * (3.0f - 2.0f * t);
}

// Lying flat on the back, weighted by `amount` (0 standing, 1 lying): turned back about X, then moved
// so the body rests on the origin's level, centred over it.
Matrix4x4 LieDown(const PoseInput& in, float amount) {
    const Matrix4x4 rotation = Matrix4x4::Rotate(Quaternion::Euler(-90.0f * amount, 0.0f, 0.0f));
    Vector3 lo = Vector3::positiveInfinity, hi = Vector3::negativeInfinity;
    // The three bits of i pick min or max on each axis, which visits the eight corners of the box.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner(i & 1 ? in.boundsMax.x : in.boundsMin.x, i & 2 ? in.boundsMax.y : in.boundsMin.y,
                             i & 4 ? in.boundsMax.z : in.boundsMin.z);
        const Vector3 p = rotation.MultiplyPoint3x4(corner);
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    // With the default bounds and amount 1, the turned body spans y -0.3 to 0.3 and z -1.8 to 0,
    // so it is moved by (0, 0.3, 0.9).
    const Vector3 settle(0.0f, -lo.y, -(lo.z + hi.z) * 0.5f);
    // Standing keeps the feet where they are; lying centres the body over the origin: move between.
    const Vector3 offset = settle * amount;
    return Matrix4x4::Translate(offset) * rotation;
}

}  // namespace

PoseKind PoseFromStateName(const std::string& stateName) {
    const std::string w = Words(stateName);
    // The order of these tests matters: "getonbed" also contains "onbed" and "liedown" contains
    // "lie", so getting in is tested before lying, and "cheertreatment" must meet cheer before
    // treat.
    if (HasAny(w, {"getout", "getup", "getoff", "standup", "wakeup"})) return PoseKind::GettingUp;
    if (HasAny(w, {"geton", "getin", "liedown", "laydown"})) return PoseKind::GettingIn;
    if (HasAny(w, {"lying", "lie", "lay", "sleep", "inbed", "onbed"})) return PoseKind::Lying;
    if (HasAny(w, {"cheer", "dance", "celebrat"})) return PoseKind::Cheering;
    if (HasAny(w, {"treat", "heal", "pill", "shot", "inject", "electric", "cure"})) return PoseKind::Treating;
    // A bare "sit" counts just at the start, since "transition" and "position" contain it too.
    if (w.rfind("sit", 0) == 0 || HasAny(w, {"sitting", "seated", "sitdown"})) return PoseKind::Sitting;
    if (HasAny(w, {"walk", "run", "move", "locomotion", "push", "carry"})) return PoseKind::Walking;
    return PoseKind::Standing;
}

Matrix4x4 PoseMatrix(const PoseInput& in) {
    // The floor of 0.1 keeps the bob and the hop above zero height for flat or inverted bounds.
    const float height = std::max(0.1f, in.boundsMax.y - in.boundsMin.y);
    switch (in.kind) {
        case PoseKind::Standing:
            return Matrix4x4::identity;
        case PoseKind::Walking: {
            // The absolute value gives two bobs for each full sway, one per step; a 1.8 tall body
            // rises by up to 0.072.
            const float bob = std::fabs(std::sin(in.walkPhase)) * 0.04f * height;
            const float sway = std::sin(in.walkPhase) * 3.0f;
            return Matrix4x4::Translate(Vector3(0.0f, bob, 0.0f)) * Matrix4x4::Rotate(Quaternion::Euler(4.0f, 0.0f, sway));
        }
        case PoseKind::Lying:
            return LieDown(in, 1.0f);
        case PoseKind::GettingIn:
            return LieDown(in, SmoothStep(in.progress));
        case PoseKind::GettingUp:
            // Runs the getting-in motion backwards: progress 0 is fully lying, 1 is standing.
            return LieDown(in, 1.0f - SmoothStep(in.progress));
        case PoseKind::Treating: {
            // Swings between 6 and 18 degrees, so the lean stays forward.
            const float nod = 12.0f + 6.0f * std::sin(in.time * 6.0f);
            return Matrix4x4::Rotate(Quaternion::Euler(nod, 0.0f, 0.0f));
        }
        case PoseKind::Cheering: {
            const float hop = std::fabs(std::sin(in.time * 7.0f)) * 0.12f * height;
            return Matrix4x4::Translate(Vector3(0.0f, hop, 0.0f));
        }
        case PoseKind::Sitting:
            // Scaling about the origin keeps the feet on the ground while a height of 1.8 sinks to
            // 1.35.
            return Matrix4x4::Scale(Vector3(1.0f, 0.75f, 1.0f));
    }
    return Matrix4x4::identity;
}

}  // namespace engine
