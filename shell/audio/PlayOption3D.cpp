/*
 * Builds the default 3D settings and writes an option's fields onto a live audio source, limiting
 * Doppler and spread on the way; equality by field lets a caller recognise the Empty option.
 */
#include "shell/audio/PlayOption3D.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/scene/Transform.h"

namespace shell {

namespace {
// A limit that also turns NaN into the lower bound, so a bad option cannot reach the source.
float Limited(float value, float low, float high) { return std::isnan(value) ? low : std::clamp(value, low, high); }
}  // namespace

const PlayOption3D PlayOption3D::Empty{};

PlayOption3D PlayOption3D::GenerateDefaultOption() {
    PlayOption3D option;
    option.WorldPosition = engine::Vector3(0.0f, 0.0f, 0.0f);
    option.SpatialBlend = 0.0f;
    option.DopplerLevel = 1.0f;
    option.Spread = 0;
    option.RolloffMode = engine::AudioRolloffMode::Logarithmic;
    option.MinDistance = 1.0f;
    option.MaxDistance = 500.0f;
    return option;
}

bool PlayOption3D::ApplyOption(engine::AudioSource* source) const {
    // Returns before the first write, so a source that fails this check keeps all its settings.
    if (!engine::IsAlive(source)) return false;
    source->transform()->SetPosition(WorldPosition);
    source->spatialBlend = SpatialBlend;
    // A Doppler level of 7 becomes 5 and NaN becomes 0; a spread of 400 becomes 360.
    source->dopplerLevel = Limited(DopplerLevel, 0.0f, 5.0f);
    source->spread = static_cast<float>(std::clamp(Spread, 0, 360));
    source->rolloffMode = RolloffMode;
    source->minDistance = MinDistance;
    source->maxDistance = MaxDistance;
    return true;
}

bool operator==(const PlayOption3D& a, const PlayOption3D& b) {
    // NaN equals nothing, so an option with a NaN blend, level or distance differs even from
    // itself.
    return a.WorldPosition == b.WorldPosition && a.SpatialBlend == b.SpatialBlend && a.DopplerLevel == b.DopplerLevel &&
           a.Spread == b.Spread && a.RolloffMode == b.RolloffMode && a.MinDistance == b.MinDistance &&
           a.MaxDistance == b.MaxDistance;
}

}  // namespace shell
