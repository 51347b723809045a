/*
 * Plays the game's sound from one object kept across scene loads, with a listener, a music source
 * and a fixed pool of effect sources. The static calls go through Instance(), which builds the
 * manager on first use. An effect given by path is looked up in the cache, takes an idle source,
 * is set up and started, and is then filed in the play list under its key so that it can be
 * stopped later. Mute choices live in the preferences and are copied onto the sources.
 */
#include "shell/audio/AudioManager.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/GameObject.h"

namespace shell {

engine::Ref<AudioManager> AudioManager::_instance;

namespace {

engine::GameObject* Child(engine::Transform* parent, const std::string& name) {
    engine::GameObject* child = engine::GameObject::Create(name);
    child->transform()->SetParent(parent, false);
    return child;
}

engine::AudioSource* SilentSource(engine::GameObject* holder) {
    auto* source = holder->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    return source;
}

}  // namespace

AudioManager* AudioManager::Instance() {
    if (!_instance) Init();
    return _instance.get();
}

void AudioManager::Init(int sfxPoolingCount, int autoClearCondition, int autoClearTargetCount) {
    // The first call decides the sizes. Since any call to Instance() also comes through here, an
    // Init with other counts must run before anything else uses the manager.
    if (_instance) return;
    engine::GameObject* holder = engine::GameObject::Create("AudioManager");
    AudioManager* manager = holder->AddComponent<AudioManager>();
    // Set before Setup, so that a call to Instance() from inside it would find this manager
    // instead of building a second one.
    _instance = manager;
    manager->Setup(sfxPoolingCount, autoClearCondition, autoClearTargetCount);
    DontDestroyOnLoad(holder);
}

void AudioManager::Setup(int sfxPoolingCount, int autoClearCondition, int autoClearTargetCount) {
    _listener = Child(transform(), "Listener")->AddComponent<engine::AudioListener>();

    engine::AudioSource* bgm = SilentSource(Child(transform(), "BGM"));
    bgm->spatialBlend = 0.0f;
    bgm->priority = 200;
    _bgm = bgm;

    // Every effect source is made here, once; plays only reuse them.
    engine::Transform* pool = Child(transform(), "SFXPool")->transform();
    // A negative count becomes 0, which leaves a manager whose effects are all refused by
    // GetSource.
    const int count = std::max(0, sfxPoolingCount);
    _sfxPool.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) _sfxPool.emplace_back(SilentSource(Child(pool, engine::Format("SFX_{0:00}", i))));

    _cachedAudio = std::make_unique<shell::CacheAudio>(autoClearCondition, autoClearTargetCount);
    // With -1 the first search starts at source 0.
    _lastPlayedIndex = -1;
    // Saved mutes are applied last because they act only on sources that already exist.
    if (engine::PlayerPrefs::GetInt(kMuteBGMKey, 0) == 1) ApplyMuteBGM(true);
    if (engine::PlayerPrefs::GetInt(kMuteSFXKey, 0) == 1) ApplyMuteSFX(true);
}

// Mute switches

bool AudioManager::IsMuteBGM() {
    // Called only to make sure the manager exists; the answer itself comes from the preferences.
    Instance();
    return engine::PlayerPrefs::GetInt(kMuteBGMKey, 0) == 1;
}

void AudioManager::SetIsMuteBGM(bool muted) {
    AudioManager* manager = Instance();
    // The preference is what IsMuteBGM reads and what Setup applies at the next start; the call
    // below makes the change heard now.
    engine::PlayerPrefs::SetInt(kMuteBGMKey, muted ? 1 : 0);
    manager->ApplyMuteBGM(muted);
}

bool AudioManager::IsMuteSFX() {
    Instance();
    return engine::PlayerPrefs::GetInt(kMuteSFXKey, 0) == 1;
}

void AudioManager::SetIsMuteSFX(bool muted) {
    AudioManager* manager = Instance();
    engine::PlayerPrefs::SetInt(kMuteSFXKey, muted ? 1 : 0);
    manager->ApplyMuteSFX(muted);
}

void AudioManager::ApplyMuteBGM(bool muted) {
    if (engine::AudioSource* bgm = _bgm.get()) bgm->mute = muted;
}

void AudioManager::ApplyMuteSFX(bool muted) {
    // Only the mute flag changes; no play is stopped here.
    for (const auto& ref : _sfxPool)
        if (engine::AudioSource* source = ref.get()) source->mute = muted;
}

// Cache

bool AudioManager::CacheAudio(const std::string& resourcePath, bool preloadData) {
    return Instance()->_cachedAudio->Cache(resourcePath, preloadData);
}

void AudioManager::ClearAudio_All() {
    AudioManager* manager = Instance();
    // Plays are stopped before the cache is cleared, so that no listed effect is still using a
    // clip as it is dropped.
    manager->_playList.StopAudio_All();
    manager->_cachedAudio->ClearAudio_All();
}

void AudioManager::ClearAudio_BasedOnPriority(int targetRemaingCount) {
    Instance()->_cachedAudio->ClearAudio_BasedOnPriority(targetRemaingCount);
}

std::shared_ptr<ClipInfo> AudioManager::EntryOf(const std::string& resourcePath) {
    return _cachedAudio->GetClipInfo(resourcePath, false);
}

// Effects

engine::AudioSource* AudioManager::GetSource() {
    const int count = static_cast<int>(_sfxPool.size());
    // The search goes round the pool from the source after the last one used. With 4 sources and
    // last index 2 it tries 3, 0, 1, 2; after index 3 it wraps to 0. An empty pool skips the loop,
    // so the remainder is never taken by zero.
    int start = _lastPlayedIndex + 1;
    if (start < 0 || start >= count) start = 0;
    for (int step = 0; step < count; ++step) {
        const int index = (start + step) % count;
        engine::AudioSource* source = _sfxPool[static_cast<size_t>(index)].get();
        // A busy source is never cut off for a new effect: when none is idle, the new play is the
        // one dropped.
        if (source && !source->isPlaying()) {
            _lastPlayedIndex = index;
            return source;
        }
    }
    engine::Debug::LogWarning("[AudioManager - GetSource] Need more SFX's Source !");
    return nullptr;
}

AudioPlayInfo AudioManager::StartSFX(const AudioKey& key, engine::AudioClip* clip,
                                     const std::shared_ptr<ClipInfo>& entry, float volume, float pitch, bool loop,
                                     float delay, const PlayOption3D& option3D) {
    // Checked before GetSource, so a missing clip does not move the pool's position. Either
    // failure returns an empty info and files nothing.
    if (!clip) return {};
    engine::AudioSource* source = GetSource();
    if (!source) return {};
    // The source still has the settings of its last play, so each is set again. That includes the
    // 3D option, where Empty is replaced by the generated default instead of being skipped. The
    // mute flag is left alone because it belongs to the mute switch.
    source->SetClip(clip);
    source->volume = volume;
    source->pitch = pitch;
    source->loop = loop;
    (option3D == PlayOption3D::Empty ? PlayOption3D::GenerateDefaultOption() : option3D).ApplyOption(source);
    if (delay > 0.0f) {
        source->PlayDelayed(delay);
    } else {
        source->Play();
    }
    // Only plays by path have a cache entry; a clip passed in directly comes with none.
    if (entry) entry->Chain(source);
    AudioPlayInfo info = AudioPlayInfo::Started(*source, delay);
    _playList.AddPlayDict(key, info);
    return info;
}

AudioPlayInfo AudioManager::PlaySFX(const AudioKey& key, const std::string& resourcePath, float volume, float pitch,
                                    bool loop, float delay, const PlayOption3D& option3D) {
    AudioManager* manager = Instance();
    std::shared_ptr<ClipInfo> entry = manager->EntryOf(resourcePath);
    if (!entry) return {};
    return manager->StartSFX(key, entry->Clip(), entry, volume, pitch, loop, delay, option3D);
}

AudioPlayInfo AudioManager::PlaySFX(const std::string& resourcePath, float volume, float pitch, bool loop, float delay,
                                    const PlayOption3D& option3D) {
    // Effects played without a key are filed together, so stopping one of them alone needs the
    // returned info.
    return PlaySFX(AudioKey::Default(), resourcePath, volume, pitch, loop, delay, option3D);
}

AudioPlayInfo AudioManager::PlaySFX(const AudioKey& key, engine::AudioClip* clip, float volume, float pitch, bool loop,
                                    float delay, const PlayOption3D& option3D) {
    return Instance()->StartSFX(key, clip, nullptr, volume, pitch, loop, delay, option3D);
}

AudioPlayInfo AudioManager::PlaySFX(engine::AudioClip* clip, float volume, float pitch, bool loop, float delay,
                                    const PlayOption3D& option3D) {
    return PlaySFX(AudioKey::Default(), clip, volume, pitch, loop, delay, option3D);
}

// Stopping

void AudioManager::StopAudio_All() { Instance()->_playList.StopAudio_All(); }

void AudioManager::StopAudio_TargetKey(const AudioKey& key) { Instance()->_playList.StopAudio_TargetKey(key); }

void AudioManager::StopAudio_PlayInfo(const AudioPlayInfo& info) {
    Instance();
    info.Stop();
}

// Listener

void AudioManager::SetListener_Position(const engine::Vector3& worldPosition) {
    // While a target is being followed, the routine sets the position again on the next frame and
    // overrides this one.
    if (engine::AudioListener* listener = Instance()->_listener.get()) listener->transform()->SetPosition(worldPosition);
}

void AudioManager::SetListener_AutoPositioning(engine::Transform* target) {
    AudioManager* manager = Instance();
    // The earlier routine is stopped first, or two would move the listener in turn each frame. A
    // null target therefore ends the following, with a warning, and leaves the listener where it
    // is.
    if (manager->_routineListenerAutoPositioning) manager->StopCoroutine(manager->_routineListenerAutoPositioning);
    manager->_routineListenerAutoPositioning =
        manager->StartCoroutine(manager->ListenerAutoPositioningRoutine(engine::Ref<engine::Transform>(target)));
}

// The target is taken by value because the routine outlives the call that started it; a reference
// could dangle after the first wait.
engine::Routine AudioManager::ListenerAutoPositioningRoutine(engine::Ref<engine::Transform> target) {
    if (!_listener) {
        engine::Debug::LogWarning("[AudioManager - SetListener_AutoPositioning] Listener is null !");
        co_return;
    }
    if (!target) {
        engine::Debug::LogWarning("[AudioManager - SetListener_AutoPositioning] Target is null !");
        co_return;
    }
    // Both are checked again after each frame, since either may be gone by then; the routine then
    // ends without a warning.
    while (target && _listener) {
        _listener->transform()->SetPosition(target->position());
        co_await engine::NextFrame();
    }
    // Clears the handle so that the next SetListener_AutoPositioning does not try to stop a
    // routine that has ended.
    _routineListenerAutoPositioning = {};
}

}  // namespace shell
