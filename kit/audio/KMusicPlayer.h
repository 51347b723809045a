#pragma once
// One looping music clip at a time, cross-faded to the next over `transitionTime` with two sources.
// Each frame of a fade closes the growing fraction t of the remaining volume gap, so the fade is faster
// than linear; a transition time of 0 or less switches within the call.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"

namespace kit {

class KMusicPlayer final : public engine::Component {
    ENGINE_TYPE(KMusicPlayer)
public:
    float transitionTime = 1.0f;
    std::vector<engine::Ref<engine::AudioSource>> sources;

    // Cross-fades to clip; the current clip again does nothing.
    void Play(engine::AudioClip* clip);
    // Restarts the current source from the beginning.
    void Play();
    void Pause();
    void Resume();
    void Stop();
    // Stops everything and forgets the clip.
    void ClearAndStop();

    int playingIndex() const { return _playingIndex; }
    engine::AudioClip* clip() const { return _clip.get(); }
    engine::AudioSource* current() const;

    void Awake() override;
    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v("transitionTime", transitionTime);
    }
    void Methods(engine::MethodTable& m) override {
        Component::Methods(m);
        m.Add("Pause", &KMusicPlayer::Pause);
        m.Add("Resume", &KMusicPlayer::Resume);
        m.Add("Stop", &KMusicPlayer::Stop);
        m.Add("ClearAndStop", &KMusicPlayer::ClearAndStop);
    }

private:
    engine::Routine CrossFade();

    int _playingIndex = 0;
    engine::Ref<engine::AudioClip> _clip;
    engine::RoutineHandle _fade;
};

}  // namespace kit
