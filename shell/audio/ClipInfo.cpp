#include "shell/audio/ClipInfo.h"

#include <limits>

#include "engine/core/Log.h"

namespace shell {

ClipInfo::ClipInfo(std::string path, engine::AudioClip* clip, std::uint64_t order)
    : _path(std::move(path)), _clip(clip), _order(order), _chain(std::in_place) {}

void ClipInfo::UpdateChain() {
    if (!_chain) return;
    engine::AudioClip* clip = _clip.get();
    _chain->remove_if([clip](const engine::Ref<engine::AudioSource>& ref) {
        engine::AudioSource* source = ref.get();
        return !source || !source->isPlaying() || source->clip() != clip;
    });
}

bool ClipInfo::HasValidChain() {
    UpdateChain();
    return _chain && !_chain->empty();
}

void ClipInfo::Chain(engine::AudioSource* source) {
    if (!engine::IsAlive(source)) {
        engine::Debug::LogWarning("[ClipInfo - Chain] AudioSource is null !");
        return;
    }
    if (!_chain) {
        engine::Debug::LogWarning("[ClipInfo - Chain] Linked is null !");
        return;
    }
    UpdateChain();
    // The source may be in the chain from an earlier play of this clip that it was taken off (stopped)
    // and put back on before the chain was looked at; it is held once, or replays would grow the chain
    // without end.
    _chain->remove_if([source](const engine::Ref<engine::AudioSource>& ref) { return ref.get() == source; });
    _chain->emplace_back(source);
    // Saturates rather than wrapping round to "never played".
    if (_priority < std::numeric_limits<std::uint32_t>::max()) ++_priority;
}

void ClipInfo::Finalized() {
    if (engine::AudioClip* clip = _clip.get()) clip->UnloadAudioData();
    _clip = nullptr;
    _priority = 0;
    _chain.reset();
}

}  // namespace shell
