// The music side of the audio manager: single tracks and the list routine that plays tracks in turn.
#include "shell/audio/AudioManager.h"

namespace shell {

bool AudioManager::IsPlayingBGM() {
    engine::AudioSource* bgm = Instance()->_bgm.get();
    return bgm && bgm->isPlaying();
}

AudioPlayInfo AudioManager::PlayOnBGMSource(engine::AudioClip* clip, float volume, float pitch, bool loop, float delay,
                                            bool force) {
    engine::AudioSource* bgm = _bgm.get();
    if (!bgm || !clip) return {};
    bgm->volume = volume;
    bgm->pitch = pitch;
    bgm->loop = loop;
    if (bgm->isPlaying()) {
        if (bgm->clip() != clip || force) {
            bgm->Stop();
        } else {
            return {};  // the same clip goes on as it was
        }
    }
    bgm->SetClip(clip);
    if (delay > 0.0f) {
        bgm->PlayDelayed(delay);
    } else {
        bgm->Play();
    }
    // A disabled source refuses to play (the engine logs why); that is no play.
    if (!bgm->isPlaying()) return {};
    return AudioPlayInfo::Started(*bgm, delay);
}

AudioPlayInfo AudioManager::StartBGM(engine::AudioClip* clip, const std::shared_ptr<ClipInfo>& entry, float volume,
                                     float pitch, bool loop, float delay, bool force) {
    AudioPlayInfo info = PlayOnBGMSource(clip, volume, pitch, loop, delay, force);
    if (info.IsEmpty()) return {};
    if (entry) entry->Chain(info.Source());
    _playList.AddPlayDict(AudioKey::Default(), info);
    return info;
}

AudioPlayInfo AudioManager::PlayBGM(const std::string& resourcePath, float volume, float pitch, bool loop, float delay,
                                    bool force) {
    AudioManager* manager = Instance();
    manager->StopBGM();
    std::shared_ptr<ClipInfo> entry = manager->EntryOf(resourcePath);
    if (!entry) return {};
    return manager->StartBGM(entry->Clip(), entry, volume, pitch, loop, delay, force);
}

AudioPlayInfo AudioManager::PlayBGM(engine::AudioClip* clip, float volume, float pitch, bool loop, float delay,
                                    bool force) {
    AudioManager* manager = Instance();
    manager->StopBGM();
    return manager->StartBGM(clip, nullptr, volume, pitch, loop, delay, force);
}

// A new track ends the list and whatever plays, so that it always starts from the beginning.
void AudioManager::StopBGM() {
    StopBGMListRoutine();
    if (engine::AudioSource* bgm = _bgm.get()) bgm->Stop();
}

void AudioManager::StopBGMListRoutine() {
    if (_routinePlayBGMList) StopCoroutine(_routinePlayBGMList);
    _routinePlayBGMList = {};
}

AudioPlayInfo AudioManager::PlayBGMList(const std::vector<std::string>& resourcePaths, float volume, float pitch,
                                        bool loop) {
    AudioManager* manager = Instance();
    manager->StopBGMListRoutine();
    manager->_routinePlayBGMList = manager->StartCoroutine(manager->PlayBGMListRoutine(resourcePaths, volume, pitch, loop));
    engine::AudioSource* bgm = manager->_bgm.get();
    if (!bgm || !bgm->clip()) return {};
    AudioPlayInfo info = AudioPlayInfo::Started(*bgm, 0.0f);
    manager->_playList.AddPlayDict(AudioKey::Default(), info);
    return info;
}

void AudioManager::StopBGMList() {
    Instance()->StopBGM();
}

engine::Routine AudioManager::PlayBGMListRoutine(std::vector<std::string> resourcePaths, float volume, float pitch,
                                                 bool loop) {
    // Entries are held, not looked up again: a track trimmed from the cache meanwhile still plays.
    std::vector<std::shared_ptr<ClipInfo>> entries;
    for (const std::string& path : resourcePaths) {
        if (path.empty()) continue;
        if (auto entry = _cachedAudio->GetClipInfo(path, false)) entries.push_back(std::move(entry));
    }
    size_t index = 0;
    size_t misses = 0;
    while (!entries.empty() && index < entries.size()) {
        const bool started = !PlayOnBGMSource(entries[index]->Clip(), volume, pitch, false, 0.0f, true).IsEmpty();
        ++index;
        if (loop && index >= entries.size()) {
            index = 0;
            misses = 0;
        }
        if (started) {
            while (_bgm && _bgm->isPlaying()) co_await engine::NextFrame();
            co_await engine::NextFrame();
        } else if (++misses >= entries.size()) {
            break;  // nothing left that can play
        }
    }
    _routinePlayBGMList = {};
}

}  // namespace shell
