/*
 * Plays short sounds by name, taking the sources of a pool in turn. The first instance to wake
 * builds the pool, fills the map from names to clips and registers two commands. Static Play and
 * both commands look that instance up through api() at each call, so they hold no pointer of their
 * own. OnDestroy gives up the role and removes the commands this instance owns, after which
 * another instance can take over in its Awake.
 */
#include "kit/audio/KSoundFX.h"

#include <algorithm>
#include <any>
#include <stdexcept>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "kit/update/KApi.h"

namespace kit {

KSoundFX* KSoundFX::_api = nullptr;

namespace {

// A clip argument of a command: a clip pointer or handle.
engine::AudioClip* ClipOf(const std::any& value) {
    // any_cast matches the exact stored type, so a raw pointer and a handle need separate
    // attempts; anything else ends in the exception.
    if (const auto* clip = std::any_cast<engine::AudioClip*>(&value)) return *clip;
    if (const auto* ref = std::any_cast<engine::Ref<engine::AudioClip>>(&value)) return ref->get();
    throw std::invalid_argument("AddSFX: \"clip\" must be an audio clip");
}

std::vector<engine::AudioClip*> ClipsOf(const std::any& value) {
    if (const auto* list = std::any_cast<std::vector<engine::AudioClip*>>(&value)) return *list;
    if (const auto* refs = std::any_cast<std::vector<engine::Ref<engine::AudioClip>>>(&value)) {
        std::vector<engine::AudioClip*> list;
        // Empty handles pass through as null, and InternalAdd skips them.
        for (const auto& ref : *refs) list.push_back(ref.get());
        return list;
    }
    throw std::invalid_argument("AddSFX: \"clips\" must be a list of audio clips");
}

}  // namespace

// An instance that is no longer alive counts as none, even if _api still points to it.
KSoundFX* KSoundFX::api() { return _api && _api->IsAlive() ? _api : nullptr; }

void KSoundFX::Play(const std::string& clipName) {
    if (KSoundFX* main = api()) {
        main->InternalPlay(clipName);
    } else {
        engine::Debug::LogWarning("KSoundFX instance not found: can not play " + clipName);
    }
}

void KSoundFX::Awake() {
    // A later instance returns before making sources or commands. Its clips go into its own map,
    // so static Play does not find them through it.
    if (api() && api() != this) {
        for (const auto& clip : clips) InternalAdd(clip.get());
        return;
    }
    _api = this;
    RegisterCommands();
    const int count = std::max(1, maxSFX);
    for (int i = 1; i <= count; ++i) {
        engine::GameObject* holder = engine::GameObject::Create(engine::Format("SFX_{0}", i));
        holder->transform()->SetParent(transform(), false);
        auto* source = holder->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        _audioPool.emplace_back(source);
    }
    for (const auto& clip : clips) InternalAdd(clip.get());
    // The sources are children, so keeping this object keeps them too.
    DontDestroyOnLoad(gameObject());
}

void KSoundFX::RegisterCommands() {
    // Commands someone else registered stay theirs (KApi warns and keeps them); only ours are removed later.
    _ownsPlay = !KApi::HasCommand("PlaySFX");
    // Both checks must come before the registrations, after which the names would exist whoever
    // registered them.
    _ownsAdd = !KApi::HasCommand("AddSFX");
    KApi::RegisterCommand("PlaySFX", [](const KApi::Args& args) -> std::any {
        auto id = args.find("id");
        if (id == args.end()) throw std::invalid_argument("PlaySFX needs the argument \"id\"");
        // The value must hold a std::string: a string literal stored as const char* fails this
        // cast and is rejected.
        const auto* name = std::any_cast<std::string>(&id->second);
        if (!name) throw std::invalid_argument("PlaySFX: \"id\" must be a clip name");
        Play(*name);
        return {};
    });
    KApi::RegisterCommand("AddSFX", [](const KApi::Args& args) -> std::any {
        KSoundFX* main = api();
        if (!main) throw std::runtime_error("AddSFX: the KSoundFX instance is gone");
        // When both arguments are given, "clip" wins and "clips" is ignored.
        if (auto clip = args.find("clip"); clip != args.end()) {
            main->InternalAdd(ClipOf(clip->second));
        } else if (auto list = args.find("clips"); list != args.end()) {
            for (engine::AudioClip* clip : ClipsOf(list->second)) main->InternalAdd(clip);
        } else {
            throw std::invalid_argument("AddSFX needs the argument \"clip\" or \"clips\"");
        }
        return {};
    });
}

void KSoundFX::InternalAdd(engine::AudioClip* clip, const std::string& name) {
    if (!clip) return;
    // An empty name falls back to the clip's own name. The first clip under a key stays, and a
    // second one is dropped with a warning.
    const std::string key = name.empty() ? clip->name : name;
    if (_clipMap.count(key)) {
        engine::Debug::LogWarning("ClipName " + key + " existed!");
        return;
    }
    _clipMap.emplace(key, engine::Ref<engine::AudioClip>(clip));
}

void KSoundFX::InternalPlay(const std::string& clipName) {
    auto found = _clipMap.find(clipName);
    // A name whose clip no longer exists is handled like an unknown name.
    if (found == _clipMap.end() || !found->second) {
        engine::Debug::LogWarning("Clip not found <" + clipName + ">");
        return;
    }
    if (_audioPool.empty()) return;
    // The index starts at -1, so the first sound uses source 0. With 5 sources the sixth gives (4
    // + 1) % 5 = 0 and takes source 0 again, even if it is still playing.
    _playingIdx = (_playingIdx + 1) % static_cast<int>(_audioPool.size());
    engine::AudioSource* source = _audioPool[static_cast<size_t>(_playingIdx)].get();
    // The index has already moved on, so a lost source costs this one sound and the next call
    // tries the following source.
    if (!source) return;
    source->Stop();  // whatever it was playing, the new sound starts from the beginning
    source->SetClip(found->second.get());
    source->Play();
}

void KSoundFX::OnDestroy() {
    // Entries are matched by clip and not by name, so a different clip registered under the same
    // name stays.
    for (const auto& clip : clips)
        std::erase_if(_clipMap, [&](const auto& entry) { return entry.second.get() == clip.get(); });
    // Only the main instance clears the shared pointer and commands; the end of a later instance
    // leaves them working.
    if (_api == this) {
        _api = nullptr;
        if (_ownsPlay) KApi::RemoveCommand("PlaySFX");
        if (_ownsAdd) KApi::RemoveCommand("AddSFX");
    }
}

}  // namespace kit
