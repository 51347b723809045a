#include "shell/audio/CacheAudio.h"

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace shell {

namespace {

// The clip at a resources path, or null. A missing file is an ordinary miss (the caller warns); a file
// that is there but cannot be read is an error worth its own line, naming the file and the fault.
engine::AudioClip* LoadClip(const std::string& resourcePath) {
    if (engine::Resources::Find(resourcePath).empty()) return nullptr;
    try {
        return dynamic_cast<engine::AudioClip*>(engine::Resources::LoadOrThrow(resourcePath));
    } catch (const engine::AssetError& e) {
        engine::Debug::LogError(e.what());
        return nullptr;
    }
}

}  // namespace

CacheAudio::CacheAudio(int autoClearCondition, int autoClearTargetCount)
    : _autoClearCondition(std::max(autoClearCondition, kMinAutoClearCondition)),
      _autoClearTargetCount(std::max(autoClearTargetCount, kMinAutoClearTargetCount)) {}

bool CacheAudio::Cache(const std::string& resourcePath, bool preloadData) {
    if (auto found = _dict.find(resourcePath); found != _dict.end()) {
        if (engine::AudioClip* clip = found->second->Clip()) {
            if (preloadData) clip->LoadAudioData();
            return true;
        }
        // Its clip was destroyed behind the cache's back: load it again rather than fail forever.
        _dict.erase(found);
    }
    engine::AudioClip* clip = LoadClip(resourcePath);
    if (!clip) {
        engine::Debug::LogWarning("[CacheAudio - OnPreloadAudio] Clip(" + resourcePath + ") is null !");
        return false;
    }
    if (preloadData) clip->LoadAudioData();
    if (Count() >= _autoClearCondition - 1) ClearAudio_BasedOnPriority(_autoClearTargetCount - 1);
    _dict.emplace(resourcePath, std::make_shared<ClipInfo>(resourcePath, clip, _nextOrder++));
    return true;
}

std::shared_ptr<ClipInfo> CacheAudio::GetClipInfo(const std::string& resourcePath, bool preloadData) {
    if (Cache(resourcePath, preloadData))
        if (auto found = _dict.find(resourcePath); found != _dict.end()) return found->second;
    engine::Debug::LogWarning("[CacheAudio - GetClipInfo] Clip(" + resourcePath + ") is null !");
    return nullptr;
}

void CacheAudio::ClearAudio_All() {
    for (auto& [path, info] : _dict) info->Finalized();
    _dict.clear();
}

void CacheAudio::ClearAudio_BasedOnPriority(int targetRemaingCount) {
    if (Count() <= targetRemaingCount) return;
    struct Ranked {
        std::shared_ptr<ClipInfo> info;
        bool playing;
    };
    std::vector<Ranked> ranked;
    ranked.reserve(_dict.size());
    for (auto& [path, info] : _dict) ranked.push_back({info, info->HasValidChain()});
    // Playing entries first, then the most played; among equals the one cached earliest sorts last, so
    // that it is the first to go.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.playing != b.playing) return a.playing;
        if (a.info->Priority() != b.info->Priority()) return a.info->Priority() > b.info->Priority();
        return a.info->Order() > b.info->Order();
    });
    for (auto it = ranked.rbegin(); it != ranked.rend(); ++it) {
        if (it->playing || Count() <= targetRemaingCount) break;
        _dict.erase(it->info->Path());
    }
}

}  // namespace shell
