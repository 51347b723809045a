/*
 * Keeps what a scene object plays as plain data: one optional main voice plus a list of one-shots,
 * each with its own position, delay and pause flag. The play calls check that the source is
 * enabled and the clip loaded, then build a voice that AdvanceAll moves on and drops once it ends.
 * Nothing here starts a device voice; the code only stops those whose id a voice holds, so every
 * path that discards a voice must release it first. Positions therefore advance the same way when
 * no device is open.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace engine {

AudioSource::~AudioSource() {
    Stop();
    AudioSystem::Get().Remove(this);
}

// Only the settings are visited; the voices and startTime_ are playback state and stay out.
void AudioSource::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("clip", clip_);
    v("loop", loop);
    v("volume", volume);
    v("pitch", pitch);
    v("mute", mute);
    v("priority", priority);
    v("spatialBlend", spatialBlend);
    v("dopplerLevel", dopplerLevel);
    v("spread", spread);
    v("rolloffMode", rolloffMode);
    v("minDistance", minDistance);
    v("maxDistance", maxDistance);
    v("playOnAwake", playOnAwake);
    v("ignoreListenerPause", ignoreListenerPause);
}

void AudioSource::Methods(MethodTable& m) {
    Component::Methods(m);
    m.Add("Play", &AudioSource::Play);
    m.Add("PlayDelayed", &AudioSource::PlayDelayed);
    m.Add("PlayOneShot", &AudioSource::PlayOneShotByName);
    m.Add("Stop", &AudioSource::Stop);
    m.Add("Pause", &AudioSource::Pause);
    m.Add("UnPause", &AudioSource::UnPause);
}

void AudioSource::OnEnable() {
    AudioSystem::Get().Add(this);
    // Play goes through CanPlay, so the component must already count as active and enabled here.
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
    AudioSystem::Get().Remove(this);
}

void AudioSource::SetClip(AudioClip* clip) {
    if (clip_.get() == clip) return;
    StopMain();
    clip_ = clip;
    // The stored start position was measured in the old clip, so it does not carry over.
    startTime_ = 0.0;
}

bool AudioSource::CanPlay(const char* operation) const {
    if (isActiveAndEnabled()) return true;
    Debug::LogWarning(std::string("AudioSource.") + operation + " on '" + (gameObject() ? gameObject()->name : "?") +
                      "': can not play a disabled audio source");
    return false;
}

AudioSource::Voice AudioSource::NewVoice(AudioClip& clip, bool oneShot) const {
    Voice voice;
    voice.clip = &clip;
    voice.oneShot = oneShot;
    voice.startFrame = Time::frameCount;
    voice.serial = AudioSystem::Get().NextSerial();
    AudioDevice::Get().BeginOpening();  // sounded from the next audio pass: the device opens meanwhile
    return voice;
}

namespace {
// A clip whose data was unloaded is read again when it is played, as the classic engine does.
bool EnsureLoaded(AudioClip& clip) { return clip.loadState() == AudioDataLoadState::Loaded || clip.LoadAudioData(); }
}  // namespace

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    // One paused one-shot is enough to make this call a resume: a main clip that is still playing
    // is then not restarted, and startTime_ is kept.
    const bool anyPaused = (main_ && main_->paused) ||
                           std::any_of(oneShots_.begin(), oneShots_.end(), [](const Voice& v) { return v.paused; });
    if (anyPaused) {
        UnPause();
        return;
    }
    AudioClip* clip = clip_.get();
    if (!clip || !EnsureLoaded(*clip)) return;
    // Must come before main_ is overwritten, or the old voice's device id would be lost while it
    // still sounds.
    StopMain();
    Voice voice = NewVoice(*clip, false);
    voice.time = std::clamp(startTime_, 0.0, clip->lengthSeconds());
    startTime_ = 0.0;
    main_ = voice;
}

// Unlike Play, this never resumes: a paused main clip is replaced, and paused one-shots stay
// paused.
void AudioSource::PlayDelayed(float delay) {
    if (!CanPlay("PlayDelayed")) return;
    AudioClip* clip = clip_.get();
    if (!clip || !EnsureLoaded(*clip)) return;
    StopMain();
    Voice voice = NewVoice(*clip, false);
    voice.time = std::clamp(startTime_, 0.0, clip->lengthSeconds());
    voice.delay = delay > 0.0f ? delay : 0.0;  // also turns NaN into no delay
    startTime_ = 0.0;
    main_ = voice;
}

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!clip) {
        Debug::LogWarning("AudioSource.PlayOneShot on '" + gameObject()->name + "': the clip is null");
        return;
    }
    if (!EnsureLoaded(*clip)) return;
    Voice voice = NewVoice(*clip, true);
    // A negative scale becomes 0 and NaN or infinity becomes 1; there is no upper limit, so 1.5
    // stays 1.5.
    voice.volumeScale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 1.0f;
    oneShots_.push_back(voice);
}

void AudioSource::PlayOneShotByName(AudioClip* clip) { PlayOneShot(clip); }

void AudioSource::ReleaseDevice(Voice& voice) {
    if (voice.device) AudioDevice::Get().StopVoice(voice.device);
    // Clearing the id makes a second release do nothing.
    voice.device = 0;
}

void AudioSource::StopMain() {
    if (main_) ReleaseDevice(*main_);
    main_.reset();
}

void AudioSource::Stop() {
    StopMain();
    for (Voice& voice : oneShots_) ReleaseDevice(voice);
    oneShots_.clear();
    startTime_ = 0.0;
}

// Sets flags only on the voices that exist now; a one-shot started afterwards plays.
void AudioSource::Pause() {
    if (main_) main_->paused = true;
    for (Voice& voice : oneShots_) voice.paused = true;
}

void AudioSource::UnPause() {
    if (main_) main_->paused = false;
    for (Voice& voice : oneShots_) voice.paused = false;
}

bool AudioSource::isPlaying() const {
    if (main_ && !main_->paused) return true;
    return std::any_of(oneShots_.begin(), oneShots_.end(), [](const Voice& v) { return !v.paused; });
}

float AudioSource::time() const { return static_cast<float>(main_ ? main_->time : startTime_); }

void AudioSource::SetTime(float seconds) {
    AudioClip* clip = main_ ? main_->clip.get() : clip_.get();
    if (!clip) return;
    // NaN needs its own case because std::clamp would pass it through. For a 2 s clip, 9 becomes 2
    // and -1 becomes 0.
    const double at = std::isnan(seconds) ? 0.0 : std::clamp(static_cast<double>(seconds), 0.0, clip->lengthSeconds());
    if (main_) {
        main_->time = at;
        main_->seek = true;
    } else {
        startTime_ = at;
    }
}

int AudioSource::timeSamples() const {
    AudioClip* clip = main_ ? main_->clip.get() : clip_.get();
    if (!clip) return 0;
    // Rounds down: 0.5 s at 22050 Hz gives 11025.
    return static_cast<int>(std::floor((main_ ? main_->time : startTime_) * clip->frequency()));
}

void AudioSource::SetTimeSamples(int samples) {
    AudioClip* clip = main_ ? main_->clip.get() : clip_.get();
    if (clip) SetTime(static_cast<float>(static_cast<double>(samples) / clip->frequency()));
}

int AudioSource::voiceCount() const { return (main_ ? 1 : 0) + static_cast<int>(oneShots_.size()); }

int AudioSource::heardVoiceCount() const {
    const AudioDevice& device = AudioDevice::Get();
    // The device is asked because it can take a voice back while its id is still stored here.
    int heard = main_ && device.IsLive(main_->device) ? 1 : 0;
    for (const Voice& voice : oneShots_) heard += device.IsLive(voice.device) ? 1 : 0;
    return heard;
}

float AudioSource::EffectivePitch() const {
    // A negative pitch ends up as 0, which holds the position still without ending the voice.
    if (std::isnan(pitch)) return 1.0f;
    return std::clamp(pitch, 0.0f, 3.0f);
}

float AudioSource::AudibleVolume(const AudioListener* listener) const {
    if (mute) return 0.0f;
    const float base = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    // Without a listener the plain volume is returned, with no distance applied.
    if (!listener || spatialBlend <= 0.0f) return base;
    const float distance = Vector3::Distance(transform()->position(), listener->transform()->position());
    return base * SpatialGain(spatialBlend, rolloffMode, distance, minDistance, maxDistance);
}

// Order matters: a lost or unloaded clip ends even a paused voice, and the delay is used up before
// the position moves.
bool AudioSource::Advance(Voice& voice, double seconds, bool looping) const {
    AudioClip* clip = voice.clip.get();
    if (!clip || clip->loadState() != AudioDataLoadState::Loaded) return false;
    // Started during this frame: it has not sounded for any of the frame's time yet.
    if (voice.paused || voice.startFrame == Time::frameCount) return true;
    if (voice.delay > 0.0) {
        if (seconds < voice.delay) {
            voice.delay -= seconds;
            return true;
        }
        // The rest of the frame goes to playback: with 0.05 s of delay left, a 0.08 s frame and
        // pitch 2, the position moves by 0.06 s. Pitch does not shorten the delay.
        seconds -= voice.delay;
        voice.delay = 0.0;
    }
    voice.time += seconds * EffectivePitch();
    const double length = clip->lengthSeconds();
    // An empty clip ends even when looping; fmod by zero below would give NaN.
    if (length <= 0.0) return false;
    if (voice.time >= length) {
        if (!looping) return false;
        // Keeps the overshoot so the loop stays in time: 2.2 s in a 2 s clip becomes 0.2 s, also
        // when one frame spans several rounds.
        voice.time = std::fmod(voice.time, length);
    }
    return true;
}

void AudioSource::AdvanceAll(double seconds, bool listenerPaused) {
    // Delays stand still too while the listener is paused.
    if (listenerPaused && !ignoreListenerPause) return;
    if (main_ && !Advance(*main_, seconds, loop)) StopMain();
    std::erase_if(oneShots_, [&](Voice& voice) {
        if (Advance(voice, seconds, false)) return false;
        // Released before the erase destroys the voice, and with it the only id held here for
        // stopping it.
        ReleaseDevice(voice);
        return true;
    });
}

}  // namespace engine
