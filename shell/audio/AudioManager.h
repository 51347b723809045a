#pragma once
// The app shell's audio service, made on first use and kept across scene loads: one music source, a
// fixed pool of effect sources used in rotation, and a listener that can follow a scene object. Clips
// come by resources path through a cache that counts plays; every play returns its record and is filed
// under a key (the default key when none is given) so that it can be stopped later. The two mute
// switches persist in the preference store as "IsMuteBGM" and "IsMuteSFX" (1 = muted).
//
// Every operation is static and goes through Instance. Failures (missing clips, a full pool) log a
// warning and answer an empty record; nothing throws. Main thread only.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "shell/audio/AudioKey.h"
#include "shell/audio/AudioPlayInfo.h"
#include "shell/audio/AudioPlayList.h"
#include "shell/audio/CacheAudio.h"
#include "shell/audio/PlayOption3D.h"

namespace shell {

class AudioManager final : public engine::Component {
public:
    // Not the game's own sound-effect manager, which shares the simple name.
    static constexpr const char* StaticTypeName() { return "Marrowind.Core.Audio.AudioManager"; }
    const char* TypeName() const override { return StaticTypeName(); }

    static constexpr const char* kMuteBGMKey = "IsMuteBGM";
    static constexpr const char* kMuteSFXKey = "IsMuteSFX";

    // The manager; made with Init's defaults when there is none.
    static AudioManager* Instance();
    // Makes the manager (object "AudioManager") unless one exists, which is then left as it is.
    static void Init(int sfxPoolingCount = 64, int autoClearCondition = 64, int autoClearTargetCount = 32);

    static bool IsMuteBGM();
    static void SetIsMuteBGM(bool muted);
    static bool IsMuteSFX();
    static void SetIsMuteSFX(bool muted);
    static bool IsPlayingBGM();

    static bool CacheAudio(const std::string& resourcePath, bool preloadData);
    // Stops every filed play, unloads every cached clip's audio data and empties the cache.
    static void ClearAudio_All();
    static void ClearAudio_BasedOnPriority(int targetRemaingCount);

    // Always restarts the music, even with the clip already playing.
    static AudioPlayInfo PlayBGM(const std::string& resourcePath, float volume = 1.0f, float pitch = 1.0f,
                                 bool loop = true, float delay = 0.0f, bool force = false);
    static AudioPlayInfo PlayBGM(engine::AudioClip* clip, float volume = 1.0f, float pitch = 1.0f, bool loop = true,
                                 float delay = 0.0f, bool force = false);
    // Plays the clips one after another (`loop`: starting over after the last); missing clips are skipped.
    static AudioPlayInfo PlayBGMList(const std::vector<std::string>& resourcePaths, float volume = 1.0f,
                                     float pitch = 1.0f, bool loop = true);
    static void StopBGMList();

    static AudioPlayInfo PlaySFX(const AudioKey& key, const std::string& resourcePath, float volume = 1.0f,
                                 float pitch = 1.0f, bool loop = false, float delay = 0.0f,
                                 const PlayOption3D& option3D = PlayOption3D::Empty);
    static AudioPlayInfo PlaySFX(const std::string& resourcePath, float volume = 1.0f, float pitch = 1.0f,
                                 bool loop = false, float delay = 0.0f, const PlayOption3D& option3D = PlayOption3D::Empty);
    static AudioPlayInfo PlaySFX(const AudioKey& key, engine::AudioClip* clip, float volume = 1.0f, float pitch = 1.0f,
                                 bool loop = false, float delay = 0.0f, const PlayOption3D& option3D = PlayOption3D::Empty);
    static AudioPlayInfo PlaySFX(engine::AudioClip* clip, float volume = 1.0f, float pitch = 1.0f, bool loop = false,
                                 float delay = 0.0f, const PlayOption3D& option3D = PlayOption3D::Empty);

    static void StopAudio_All();
    static void StopAudio_TargetKey(const AudioKey& key);
    static void StopAudio_PlayInfo(const AudioPlayInfo& info);

    // Moves the listener; while it follows a target, only until the next frame.
    static void SetListener_Position(const engine::Vector3& worldPosition);
    // Moves the listener to the target now and every frame after, until either is gone.
    static void SetListener_AutoPositioning(engine::Transform* target);

    // What the manager holds, for tools and tests.
    engine::AudioListener* listener() const { return _listener.get(); }
    engine::AudioSource* bgm() const { return _bgm.get(); }
    const std::vector<engine::Ref<engine::AudioSource>>& sfxPool() const { return _sfxPool; }
    shell::CacheAudio& cachedAudio() { return *_cachedAudio; }
    AudioPlayList& playList() { return _playList; }
    int lastPlayedIndex() const { return _lastPlayedIndex; }
    bool isPlayingBGMList() const { return _routinePlayBGMList.IsRunning(); }
    bool isListenerFollowing() const { return _routineListenerAutoPositioning.IsRunning(); }

private:
    void Setup(int sfxPoolingCount, int autoClearCondition, int autoClearTargetCount);
    void ApplyMuteBGM(bool muted);
    void ApplyMuteSFX(bool muted);

    engine::AudioSource* GetSource();
    // Plays on the music source after StopBGM; chains and files a play that started.
    AudioPlayInfo StartBGM(engine::AudioClip* clip, const std::shared_ptr<ClipInfo>& entry, float volume, float pitch,
                           bool loop, float delay, bool force);
    // Plays on the music source; an empty record when it did not start.
    AudioPlayInfo PlayOnBGMSource(engine::AudioClip* clip, float volume, float pitch, bool loop, float delay, bool force);
    AudioPlayInfo StartSFX(const AudioKey& key, engine::AudioClip* clip, const std::shared_ptr<ClipInfo>& entry,
                           float volume, float pitch, bool loop, float delay, const PlayOption3D& option3D);
    std::shared_ptr<ClipInfo> EntryOf(const std::string& resourcePath);

    void StopBGM();
    void StopBGMListRoutine();
    engine::Routine PlayBGMListRoutine(std::vector<std::string> resourcePaths, float volume, float pitch, bool loop);
    engine::Routine ListenerAutoPositioningRoutine(engine::Ref<engine::Transform> target);

    static engine::Ref<AudioManager> _instance;

    engine::Ref<engine::AudioListener> _listener;
    engine::Ref<engine::AudioSource> _bgm;
    std::vector<engine::Ref<engine::AudioSource>> _sfxPool;
    std::unique_ptr<shell::CacheAudio> _cachedAudio;
    AudioPlayList _playList;
    engine::RoutineHandle _routinePlayBGMList;
    engine::RoutineHandle _routineListenerAutoPositioning;
    int _lastPlayedIndex = -1;
};

}  // namespace shell
