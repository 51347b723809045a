#pragma once
// The frame work of audio: the live sources and listeners, advancing playback once a frame and handing
// what sounds to the output device. Registered with the frame loop the first time a source or listener is
// enabled; it keeps its registration across ResetRuntime (its lists empty as the objects are destroyed).
#include <cstdint>
#include <vector>

namespace engine {

class AudioSource;
class AudioListener;

class AudioSystem {
public:
    static AudioSystem& Get();

    void Add(AudioSource* source);
    void Remove(AudioSource* source);
    void Add(AudioListener* listener);
    void Remove(AudioListener* listener);

    // The listener that hears the scene: the first one enabled, or null.
    AudioListener* activeListener() const { return listeners_.empty() ? nullptr : listeners_.front(); }
    std::uint64_t NextSerial() { return ++serial_; }

    // One frame: runs after LateUpdate, so that listener and source positions are final for the frame.
    void Tick();

private:
    AudioSystem() = default;
    void EnsureRegistered();
    void SyncDevice();

    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    int token_ = 0;
    std::uint64_t serial_ = 0;
    bool warnedNoListener_ = false;
};

}  // namespace engine
