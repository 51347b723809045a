#pragma once
// What an Animator reports about the state a layer plays (or fades to) and about a running transition.
#include <string>

namespace engine {

struct AnimatorStateInfo {
    std::string name;      // the state's short name; empty when there is no state
    std::string fullPath;  // "<layer>.<state>"
    int shortNameHash = 0;
    int fullPathHash = 0;
    // Time in the state divided by its length: it keeps growing past 1, for looping and non-looping
    // states alike (the whole part counts the cycles played).
    float normalizedTime = 0.0f;
    float length = 0.0f;  // seconds at speed 1
    float speed = 1.0f;   // the state's speed times its speed parameter
    bool loop = false;

    // True for the short name or the full path ("Base Layer.Idle").
    bool IsName(const std::string& stateName) const {
        return !name.empty() && (stateName == name || stateName == fullPath);
    }
};

struct AnimatorTransitionInfo {
    float normalizedTime = 0.0f;  // progress of the transition, 0 to 1
    float duration = 0.0f;        // seconds, or a fraction of the source state when not fixed
    bool hasFixedDuration = true;
    bool anyState = false;  // taken from Any State
};

}  // namespace engine
