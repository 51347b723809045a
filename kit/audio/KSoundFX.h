#pragma once
// Short named sounds on a fixed ring of audio sources: a new sound never waits, and when the ring is
// full the oldest one is cut. The first instance is the main one: static Play and the command-registry
// commands "PlaySFX" (argument "id": a clip name) and "AddSFX" (argument "clip": one clip, or "clips":
// a list) reach it. A later instance only keeps a clip table of its own.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"

namespace kit {

class KSoundFX final : public engine::Component {
    ENGINE_TYPE(KSoundFX)
public:
    int maxSFX = 5;  // sources in the ring; at least 1 is made
    std::vector<engine::Ref<engine::AudioClip>> clips;

    // The main instance, or null.
    static KSoundFX* api();
    // Plays a registered clip on the main instance (a warning when there is none).
    static void Play(const std::string& clipName);

    const std::vector<engine::Ref<engine::AudioSource>>& audioPool() const { return _audioPool; }
    int playingIdx() const { return _playingIdx; }
    bool HasClip(const std::string& clipName) const { return _clipMap.count(clipName) != 0; }

    void Awake() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& v) override {
        Component::Fields(v);
        v("maxSFX", maxSFX);
        v("clips", clips);
    }

private:
    void InternalAdd(engine::AudioClip* clip, const std::string& name = "");
    void InternalPlay(const std::string& clipName);
    void RegisterCommands();

    static KSoundFX* _api;
    std::vector<engine::Ref<engine::AudioSource>> _audioPool;
    std::map<std::string, engine::Ref<engine::AudioClip>> _clipMap;
    int _playingIdx = -1;
    bool _ownsPlay = false;
    bool _ownsAdd = false;
};

}  // namespace kit
