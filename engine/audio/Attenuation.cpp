/*
 * Works out a sound's gain from its distance: RolloffGain gives the fully 3D value, and
 * SpatialGain blends it with the constant 1 of a 2D sound.
 */
#include "engine/audio/Attenuation.h"

#include <algorithm>

namespace engine {

float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
    minDistance = std::max(0.0f, minDistance);
    maxDistance = std::max(minDistance, maxDistance);
    if (!(distance > minDistance)) return 1.0f;  // NaN distance counts as near
    if (mode == AudioRolloffMode::Linear) {
        // With equal limits this returns before the division by zero below.
        if (distance >= maxDistance) return 0.0f;
        // Limits 2 and 10 at distance 4 give 1 - 2/8 = 0.75.
        return 1.0f - (distance - minDistance) / (maxDistance - minDistance);
    }
    if (minDistance <= 0.0f) return 0.0f;
    return minDistance / std::min(distance, maxDistance);
}

float SpatialGain(float spatialBlend, AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
    const float blend = std::clamp(spatialBlend, 0.0f, 1.0f);
    const float rolloff = RolloffGain(mode, distance, minDistance, maxDistance);
    // Roll-off 0.4 at blend 0.5 gives 1 - 0.6 * 0.5 = 0.7.
    return 1.0f + (rolloff - 1.0f) * blend;
}

}  // namespace engine
