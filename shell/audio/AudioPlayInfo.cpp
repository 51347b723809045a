/*
 * Turns a source that has just been started into a record with a computed end time, and later uses
 * that record to tell whether its own sound is still the one playing, which is also the condition
 * for stopping it.
 */
#include "shell/audio/AudioPlayInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Time.h"

namespace shell {

AudioPlayInfo AudioPlayInfo::Started(engine::AudioSource& source, float delay) {
    engine::AudioClip* clip = source.clip();
    constexpr float kNever = std::numeric_limits<float>::max();
    // The pitch the engine plays at (NaN plays at 1, the rest within [0, 3]).
    const float pitch = std::isnan(source.pitch) ? 1.0f : std::clamp(source.pitch, 0.0f, 3.0f);
    float finishAt = kNever;
    // A 3 s clip at pitch 1.5, started at time 10 with a delay of 1, ends at 10 + 2 + 1 = 13.
    // Pitch 0 would divide by zero, so it keeps kNever.
    if (clip && !source.loop && pitch > 0.0f)
        finishAt = engine::Time::unscaledTime + clip->length() / pitch + std::max(0.0f, delay);
    return AudioPlayInfo(&source, clip, finishAt);
}

bool AudioPlayInfo::IsPlaying() const {
    engine::AudioSource* source = _source.get();
    engine::AudioClip* clip = _clip.get();
    if (!source || !clip || source->clip() != clip || !source->isPlaying()) return false;
    return engine::Time::unscaledTime <= _finishAt;
}

void AudioPlayInfo::Stop() const {
    if (!IsPlaying()) return;
    engine::AudioSource* source = _source.get();
    source->Stop();
    source->SetClip(nullptr);
}

}  // namespace shell
