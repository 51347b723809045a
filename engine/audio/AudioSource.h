#pragma once
// A sound emitter on a scene object: its main clip (Play, PlayDelayed, Stop, Pause, UnPause, time) and any
// number of overlapping one-shots (PlayOneShot), each of which ends by itself.
//
// Playback is the engine's own: each frame, after LateUpdate, the playing voices advance by the frame's
// unscaled time times the pitch (time scale does not slow sounds down, as in the classic engine) and end at
// the end of their clip; the output device, when there is one, only renders them. A sound advances from
// the frame after the one it was started in.
//
// isPlaying is true while the main clip plays (also while it waits out a PlayDelayed delay) or any one-shot
// plays; paused voices do not count. Stop ends the main clip and every one-shot. Disabling the source or
// deactivating its object stops it; enabling it plays its clip again when playOnAwake is set.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/audio/Attenuation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioListener;

class AudioSource : public Component {
    ENGINE_TYPE(AudioSource)
public:
    ~AudioSource() override;

    // Scene-set. Out-of-range values are limited where they are used: volume to [0, 1], pitch to [0, 3]
    // (a negative pitch would play backwards, which is not supported), priority to [0, 256] (0 is the most
    // important), spatialBlend to [0, 1], dopplerLevel to [0, 5], spread to [0, 360] degrees.
    bool loop = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool mute = false;
    int priority = 128;
    float spatialBlend = 0.0f;
    float dopplerLevel = 1.0f;
    float spread = 0.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    bool playOnAwake = true;
    bool ignoreListenerPause = false;

    AudioClip* clip() const { return clip_.get(); }
    // A different clip stops the main clip (one-shots go on); the same clip changes nothing.
    void SetClip(AudioClip* clip);

    // Plays the clip from the start, restarting it when it plays; resumes a paused source instead.
    void Play();
    // Plays the clip after `delay` seconds of unscaled time.
    void PlayDelayed(float delay);
    // Plays `clip` once on top of whatever plays, at volume x volumeScale.
    void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();

    bool isPlaying() const;
    // Seconds into the main clip. Set while stopped, it is where the next Play starts.
    float time() const;
    void SetTime(float seconds);
    int timeSamples() const;
    void SetTimeSamples(int samples);

    // How many voices sound or wait to sound now (the main clip and the one-shots); for tools and tests.
    int voiceCount() const;
    // How many of them the output device renders now (0 without a device).
    int heardVoiceCount() const;
    // The volume this source is heard at by `listener` (null: none), before the listener's own volume.
    float AudibleVolume(const AudioListener* listener) const;

    void Fields(FieldVisitor& v) override;
    void Methods(MethodTable& m) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;

    struct Voice {
        Ref<AudioClip> clip;
        double time = 0.0;
        double delay = 0.0;
        float volumeScale = 1.0f;
        bool oneShot = false;
        bool paused = false;
        int startFrame = 0;
        std::uint64_t serial = 0;          // start order: older voices keep the device first
        AudioDevice::Voice device = 0;
        bool seek = false;                 // time was set; the device voice must follow
    };

    void PlayOneShotByName(AudioClip* clip);  // for calls by name, which carry one argument
    bool CanPlay(const char* operation) const;
    Voice NewVoice(AudioClip& clip, bool oneShot) const;
    void StopMain();
    static void ReleaseDevice(Voice& voice);
    // One frame of playback; false when the voice has ended.
    bool Advance(Voice& voice, double seconds, bool looping) const;
    void AdvanceAll(double seconds, bool listenerPaused);
    float EffectivePitch() const;

    Ref<AudioClip> clip_;
    std::optional<Voice> main_;
    std::vector<Voice> oneShots_;
    double startTime_ = 0.0;  // where the next Play starts, set through SetTime while stopped
};

}  // namespace engine
