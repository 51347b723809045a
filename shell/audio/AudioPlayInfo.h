#pragma once
// The record of one play: the source, the clip it was given and when the play ends. A failed play gives
// an empty record, which never plays. A record stays valid after its source moves on to another sound:
// it then simply no longer plays, and stopping it leaves the other sound alone.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace shell {

class AudioPlayInfo {
public:
    AudioPlayInfo() = default;  // empty
    AudioPlayInfo(engine::AudioSource* source, engine::AudioClip* clip, float finishAt)
        : _source(source), _clip(clip), _finishAt(finishAt) {}

    // The record of what `source` has just started, `delay` seconds from now. The end is taken on the
    // clock sounds play on (unscaled time, at the source's pitch), so that a changed time scale does not
    // end the record while its sound goes on; a looping or held (pitch 0) sound never ends.
    static AudioPlayInfo Started(engine::AudioSource& source, float delay);

    engine::AudioSource* Source() const { return _source.get(); }
    engine::AudioClip* Clip() const { return _clip.get(); }
    float FinishAt() const { return _finishAt; }
    bool IsEmpty() const { return !_source.IsAssigned(); }

    // The source and the recorded clip exist, the source still has that clip and plays, and the end has
    // not passed.
    bool IsPlaying() const;
    // Stops the source and takes its clip away, only while this record plays.
    void Stop() const;

private:
    engine::Ref<engine::AudioSource> _source;
    engine::Ref<engine::AudioClip> _clip;
    float _finishAt = 0.0f;
};

}  // namespace shell
