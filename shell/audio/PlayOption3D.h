#pragma once
// Where and how an effect sounds in 3D. An effect played with `Empty` gets the default option instead.
#include "engine/audio/Attenuation.h"
#include "engine/core/Vector3.h"

namespace engine {
class AudioSource;
}

namespace shell {

struct PlayOption3D {
    engine::Vector3 WorldPosition;
    float SpatialBlend = 0.0f;  // 0 = 2D, 1 = 3D
    float DopplerLevel = 0.0f;  // limited to [0, 5] when applied
    int Spread = 0;             // degrees, limited to [0, 360] when applied
    engine::AudioRolloffMode RolloffMode = engine::AudioRolloffMode::Logarithmic;
    float MinDistance = 0.0f;
    float MaxDistance = 0.0f;

    // The all-zero option: "no option given".
    static const PlayOption3D Empty;

    // 2D at the origin: Doppler 1, no spread, logarithmic roll-off from 1 to 500.
    static PlayOption3D GenerateDefaultOption();

    // Moves the source's object to WorldPosition and sets the source's 3D settings; false without a source.
    bool ApplyOption(engine::AudioSource* source) const;

    // Positions closer than the engine's vector tolerance count as equal; every other field exactly.
    friend bool operator==(const PlayOption3D& a, const PlayOption3D& b);
    friend bool operator!=(const PlayOption3D& a, const PlayOption3D& b) { return !(a == b); }
};

}  // namespace shell
