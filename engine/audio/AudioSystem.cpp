/*
 * Runs the audio frame: each listed source advances its voices, then those that sound are ranked
 * and matched to device voices. Sources and listeners join their lists when enabled and leave when
 * disabled, and list order decides which listener hears. Advancing comes first, so ended voices
 * are gone before the device is handed anything. A voice can lose its device voice and later get
 * another at its current position, because the sources keep the time.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/scene/GameObject.h"

namespace engine {

AudioSystem& AudioSystem::Get() {
    // Never destroyed: components that die during exit still leave its lists.
    static AudioSystem* system = new AudioSystem();
    return *system;
}

void AudioSystem::EnsureRegistered() {
    if (token_) return;
    // After LateUpdate and the camera brain, so listener and source positions are final for the frame.
    token_ = FrameLoop::Get().Register(FramePhase::AfterLateUpdate, "audio", [] { AudioSystem::Get().Tick(); }, 1000);
}

void AudioSystem::Add(AudioSource* source) {
    EnsureRegistered();
    // A source listed twice would advance twice a frame and run at double speed.
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::Remove(AudioSource* source) { std::erase(sources_, source); }

void AudioSystem::Add(AudioListener* listener) {
    EnsureRegistered();
    if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    listeners_.push_back(listener);
    // Arms SyncDevice's warning again for the next time no listener is left.
    warnedNoListener_ = false;
    // Testing for exactly 2 means that a third listener adds no further warning.
    if (listeners_.size() == 2)
        Debug::LogWarning("2 audio listeners are enabled ('" + listeners_[0]->gameObject()->name + "' and '" +
                          listeners_[1]->gameObject()->name + "'); only the first one hears the scene");
}

void AudioSystem::Remove(AudioListener* listener) { std::erase(listeners_, listener); }

void AudioSystem::Tick() {
    const double seconds = Time::unscaledDeltaTime;
    for (AudioSource* source : sources_) source->AdvanceAll(seconds, AudioListener::pause);
    SyncDevice();
}

void AudioSystem::SyncDevice() {
    struct Sounding {
        AudioSource* source;
        AudioSource::Voice* voice;
        bool loop;
    };
    // Kept between frames so that a frame without sound allocates nothing.
    static std::vector<Sounding> spare;
    std::vector<Sounding> sounding = std::move(spare);
    sounding.clear();
    // Its destructor runs on every return below and hands the storage back to spare; the old
    // pointers in it are cleared before the next use.
    struct GiveBack {
        std::vector<Sounding>& list;
        ~GiveBack() { spare = std::move(list); }
    } giveBack{sounding};
    // The list points into the sources' own voices, so none may be added or removed until this
    // call is done.
    for (AudioSource* source : sources_) {
        if (source->main_ && source->main_->delay <= 0.0) sounding.push_back({source, &*source->main_, source->loop});
        for (auto& voice : source->oneShots_) sounding.push_back({source, &voice, false});
    }
    // A program that never plays a sound never opens (or complains about) a device.
    if (sounding.empty()) return;
    AudioDevice& device = AudioDevice::Get();
    if (!device.Ready()) return;
    device.CheckConnected();
    if (!device.isOpen()) return;

    AudioListener* listener = activeListener();
    if (listener) {
        Transform* t = listener->transform();
        const float gain = std::isnan(AudioListener::volume) ? 0.0f : std::clamp(AudioListener::volume, 0.0f, 1.0f);
        device.SetListener(gain, t->position(), t->forward(), t->up());
    } else {
        device.SetListener(0.0f, Vector3::zero, Vector3::forward, Vector3::up);
        if (!warnedNoListener_) Debug::LogWarning("no audio listener is enabled: sounds are not heard");
        warnedNoListener_ = true;
    }

    // The most important voices get the device's voices; the rest play on unheard.
    std::stable_sort(sounding.begin(), sounding.end(), [](const Sounding& a, const Sounding& b) {
        // The lower number ranks first; at equal priority the voice started earlier does, so a new
        // sound does not push out an older equal one.
        const int pa = std::clamp(a.source->priority, 0, 256), pb = std::clamp(b.source->priority, 0, 256);
        return pa != pb ? pa < pb : a.voice->serial < b.voice->serial;
    });
    const size_t heard = static_cast<size_t>(std::max(0, device.maxVoices));
    for (size_t i = 0; i < sounding.size(); ++i) {
        AudioSource::Voice& voice = *sounding[i].voice;
        // Releasing is a separate pass before any start: StartVoice gives 0 when every device
        // voice is in use, so an important voice could otherwise fail while a lesser one still
        // holds its place. Voices the device has lost are zeroed too, and the next loop starts
        // them again.
        if (voice.device && (!device.IsLive(voice.device) || i >= heard)) {
            device.StopVoice(voice.device);
            voice.device = 0;
        }
    }
    for (size_t i = 0; i < sounding.size() && i < heard; ++i) {
        AudioSource& source = *sounding[i].source;
        AudioSource::Voice& voice = *sounding[i].voice;
        VoiceOutput output;
        output.gain = source.AudibleVolume(listener) * voice.volumeScale;
        output.pitch = source.EffectivePitch();
        output.loop = sounding[i].loop;
        output.paused = voice.paused || (AudioListener::pause && !source.ignoreListenerPause);
        output.spatial = listener && source.spatialBlend > 0.0f;
        output.position = source.transform()->position();
        if (voice.device) {
            device.UpdateVoice(voice.device, output);
            if (voice.seek) device.SeekVoice(voice.device, voice.time);
        } else if (AudioClip* clip = voice.clip.get()) {
            // Starting at the voice's own time brings a sound in where it would be by now, not at
            // its beginning. A result of 0 leaves it unheard, to be tried again next frame.
            voice.device = device.StartVoice(*clip, voice.time, output);
        }
        // StartVoice was given the current time, so a pending seek is settled on that path too.
        voice.seek = false;
    }
}

}  // namespace engine
