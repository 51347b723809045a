#pragma once
// Play records filed by key, so that a caller can stop one key's plays or everything.
#include <list>
#include <map>

#include "shell/audio/AudioKey.h"
#include "shell/audio/AudioPlayInfo.h"

namespace shell {

class AudioPlayList {
public:
    // Files the record under `key` and then drops, under every key, the records that no longer play
    // (a key left with none is forgotten). Empty records are not filed.
    void AddPlayDict(const AudioKey& key, const AudioPlayInfo& playInfo);
    void UpdatePlayDict();
    // Stop every record (of one key) and forget them; an absent key does nothing.
    void StopAudio_All();
    void StopAudio_TargetKey(const AudioKey& key);

    // The records filed under `key` (null when none), and how many keys hold records; for tools and tests.
    const std::list<AudioPlayInfo>* Plays(const AudioKey& key) const;
    size_t KeyCount() const { return _dict.size(); }

private:
    std::map<AudioKey, std::list<AudioPlayInfo>> _dict;
};

}  // namespace shell
