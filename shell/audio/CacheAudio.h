#pragma once
// Clips by resources path, loaded once and kept until trimmed or cleared. Adding a clip to a cache that
// has reached its trigger size first trims it: the clips played least, and not playing now, go first.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/audio/ClipInfo.h"

namespace shell {

class CacheAudio {
public:
    static constexpr int kMinAutoClearCondition = 16;
    static constexpr int kMinAutoClearTargetCount = 8;

    // Both values are raised to their minimums (16 and 8).
    CacheAudio(int autoClearCondition, int autoClearTargetCount);

    // Loads and files the clip at `resourcePath` (and its audio data now, with `preloadData`); false,
    // with a warning, when there is no clip there.
    bool Cache(const std::string& resourcePath, bool preloadData);
    // The entry of the path, cached first when needed; null, with a warning, when there is no clip.
    // Entries are shared: one removed from the cache stays usable by whoever still holds it.
    std::shared_ptr<ClipInfo> GetClipInfo(const std::string& resourcePath, bool preloadData);

    // Unloads the audio data of every entry and empties the cache.
    void ClearAudio_All();
    // Trims to at most `targetRemaingCount` entries, from the least played up; stops at the first entry
    // that is playing (a playing clip is never dropped). Dropped clips keep their audio data.
    void ClearAudio_BasedOnPriority(int targetRemaingCount);

    int Count() const { return static_cast<int>(_dict.size()); }
    bool Contains(const std::string& resourcePath) const { return _dict.count(resourcePath) != 0; }
    int autoClearCondition() const { return _autoClearCondition; }
    int autoClearTargetCount() const { return _autoClearTargetCount; }

private:
    std::map<std::string, std::shared_ptr<ClipInfo>> _dict;
    int _autoClearCondition;
    int _autoClearTargetCount;
    std::uint64_t _nextOrder = 0;
};

}  // namespace shell
