/*
 * Alternates between two child sources made in Awake, which must run before a clip can play.
 * Play(clip) records the clip and starts the CrossFade coroutine, which moves _playingIndex to the
 * incoming source before its first wait. Pause, Resume, Stop and the plain Play therefore act on
 * the incoming source, even while the other one is still fading out.
 */
#include "kit/audio/KMusicPlayer.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"

namespace kit {

void KMusicPlayer::Awake() {
    if (!sources.empty()) {
        engine::Debug::LogWarning(engine::Format("Source has been init with length: {0}", static_cast<int>(sources.size())));
        return;
    }
    _playingIndex = 0;
    for (int i = 1; i <= 2; ++i) {
        engine::GameObject* holder = engine::GameObject::Create(engine::Format("music-{0}", i));
        holder->transform()->SetParent(transform(), false);
        auto* source = holder->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        sources.emplace_back(source);
    }
}

engine::AudioSource* KMusicPlayer::current() const {
    // The list is empty before Awake, so the range check yields null and the playback controls do
    // nothing.
    if (_playingIndex < 0 || _playingIndex >= static_cast<int>(sources.size())) return nullptr;
    return sources[static_cast<size_t>(_playingIndex)].get();
}

void KMusicPlayer::Play(engine::AudioClip* clip) {
    // The null test comes first so that a null clip reaches the warning even when no clip is set
    // yet.
    if (clip && clip == _clip.get()) return;
    if (!clip) {
        engine::Debug::LogWarning("Something wrong? clip is null????");
        if (engine::Application::isEditor) engine::Debug::Break();
        return;
    }
    if (sources.size() < 2 || !sources[0] || !sources[1]) {
        engine::Debug::LogWarning("KMusicPlayer: its two music sources are missing!");
        return;
    }
    _clip = clip;
    // Two fades at once would both write the volumes, so the running one ends here. The next fade
    // starts from the volume its source had reached.
    if (_fade) StopCoroutine(_fade);
    _fade = StartCoroutine(CrossFade());
}

engine::Routine KMusicPlayer::CrossFade() {
    engine::Ref<engine::AudioSource> muting = sources[static_cast<size_t>(_playingIndex)];
    muting->loop = false;
    // Flips between the two sources: 0 becomes 1, and 1 becomes (1 + 1) % 2 = 0.
    _playingIndex = (_playingIndex + 1) % 2;
    engine::Ref<engine::AudioSource> playing = sources[static_cast<size_t>(_playingIndex)];
    playing->SetClip(_clip.get());
    playing->volume = 0.0f;
    playing->loop = true;
    playing->Play();
    const float start = engine::Time::time;
    while (muting && playing) {
        const float t = transitionTime <= 0.0f ? 1.0f : std::min((engine::Time::time - start) / transitionTime, 1.0f);
        const float f = t < 0.0f ? 0.0f : t;
        // With frames at t = 0.25, 0.5 and 1, an outgoing volume of 1 goes to 0.75, 0.375 and 0,
        // while the incoming one goes from 0 to 0.25, 0.625 and 1. The last step lands exactly on
        // the targets because f is 1.
        muting->volume += f * (0.0f - muting->volume);
        playing->volume += f * (1.0f - playing->volume);
        if (t >= 1.0f) {
            muting->SetClip(nullptr);
            co_return;
        }
        co_await engine::NextFrame();
    }
}

void KMusicPlayer::Play() {
    if (engine::AudioSource* source = current()) {
        source->Stop();
        source->Play();
    }
}

void KMusicPlayer::Pause() {
    if (engine::AudioSource* source = current()) source->Pause();
}

void KMusicPlayer::Resume() {
    if (engine::AudioSource* source = current()) source->UnPause();
}

void KMusicPlayer::Stop() {
    if (engine::AudioSource* source = current()) source->Stop();
}

void KMusicPlayer::ClearAndStop() {
    // Ended first, or its next frame would raise a volume again after the reset below.
    if (_fade) StopCoroutine(_fade);
    _playingIndex = 0;
    // Play ignores the clip held here, so clearing it lets the same clip be started again.
    _clip = nullptr;
    for (const auto& source : sources) {
        if (!source) continue;
        source->Stop();
        source->SetClip(nullptr);
        source->volume = 0.0f;
    }
}

}  // namespace kit
