#pragma once
// How loud a 3D sound is at a distance from the listener (the classic engine's roll-off rules).
namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

// 1 up to minDistance. Logarithmic: minDistance / distance, no further quieter beyond maxDistance.
// Linear: falls in a straight line to 0 at maxDistance. Custom: there are no roll-off curves here, so it
// falls as Logarithmic does.
float RolloffGain(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);

// The gain of a source that is `spatialBlend` 3D (0 = 2D, 1 = fully 3D).
float SpatialGain(float spatialBlend, AudioRolloffMode mode, float distance, float minDistance, float maxDistance);

}  // namespace engine
