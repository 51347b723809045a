#include "shell/audio/AudioPlayList.h"

namespace shell {

void AudioPlayList::AddPlayDict(const AudioKey& key, const AudioPlayInfo& playInfo) {
    if (playInfo.IsEmpty()) return;
    _dict[key].push_back(playInfo);
    // Pruned on every filing, not only when the key is known: callers that key each play by a new object
    // would otherwise pile up records of long-finished sounds.
    UpdatePlayDict();
}

void AudioPlayList::UpdatePlayDict() {
    for (auto it = _dict.begin(); it != _dict.end();) {
        it->second.remove_if([](const AudioPlayInfo& info) { return !info.IsPlaying(); });
        it = it->second.empty() ? _dict.erase(it) : std::next(it);
    }
}

void AudioPlayList::StopAudio_All() {
    // Taken out first: stopping must not meet a list that is being changed.
    auto plays = std::move(_dict);
    _dict.clear();
    for (auto& [key, list] : plays)
        for (const AudioPlayInfo& info : list) info.Stop();
}

void AudioPlayList::StopAudio_TargetKey(const AudioKey& key) {
    auto found = _dict.find(key);
    if (found == _dict.end()) return;
    auto list = std::move(found->second);
    _dict.erase(found);
    for (const AudioPlayInfo& info : list) info.Stop();
}

const std::list<AudioPlayInfo>* AudioPlayList::Plays(const AudioKey& key) const {
    auto found = _dict.find(key);
    return found == _dict.end() ? nullptr : &found->second;
}

}  // namespace shell
