#pragma once
// One cached clip: its resources path, the clip, how many plays were chained to it (its priority in
// the cache) and the sources that played it and may still be playing it.
#include <cstdint>
#include <list>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

namespace shell {

class ClipInfo {
public:
    // `order` tells entries cached earlier from later ones (the cache breaks ties with it).
    ClipInfo(std::string path, engine::AudioClip* clip, std::uint64_t order);

    const std::string& Path() const { return _path; }
    engine::AudioClip* Clip() const { return _clip.get(); }
    std::uint32_t Priority() const { return _priority; }
    std::uint64_t Order() const { return _order; }

    // Drops the sources that are gone, stopped, or now play another clip; true when any is left.
    bool HasValidChain();
    // Drops as HasValidChain does, then adds `source` and counts one more play.
    void Chain(engine::AudioSource* source);
    void UpdateChain();
    // Sources in the chain now, without dropping any; for tools and tests.
    size_t ChainLength() const { return _chain ? _chain->size() : 0; }
    // Unloads the clip's audio data, forgets the clip, the count and the chain; the entry is then spent.
    void Finalized();

private:
    std::string _path;
    engine::Ref<engine::AudioClip> _clip;
    std::uint32_t _priority = 0;
    std::uint64_t _order = 0;
    std::optional<std::list<engine::Ref<engine::AudioSource>>> _chain;  // none once finalized
};

}  // namespace shell
