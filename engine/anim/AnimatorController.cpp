/*
 * Turns names into indexes by linear scans that give the first exact match or -1, words parameter
 * types as text, and hashes strings, keeping no state between calls.
 */
#include "engine/anim/AnimatorController.h"

#include <cstdint>

namespace engine {

const char* ParameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    // Reached only by a value outside the four enumerators, so callers never get null.
    return "?";
}

const char* ParameterTypeWithArticle(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float: return "a float";
        case AnimatorParameterType::Int: return "an int";
        case AnimatorParameterType::Bool: return "a bool";
        case AnimatorParameterType::Trigger: return "a trigger";
    }
    return "?";
}

// Short name and full path are tested together for each state, so the lowest index matching either
// one wins.
int AnimatorLayer::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName || states[i].fullPath == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view parameterName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindLayer(std::string_view layerName) const {
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

int StringToHash(const std::string& text) {
    uint32_t hash = 2166136261u;
    // Unsigned bytes keep characters above 127 from sign-extending into the upper hash bits.
    for (unsigned char c : text) {
        hash ^= c;
        // Unsigned overflow wraps modulo 2^32, which the hash relies on.
        hash *= 16777619u;
    }
    // Hashes with the top bit set come out negative: "a" gives 3826002220, returned as -468965076.
    return static_cast<int>(hash);
}

}  // namespace engine
