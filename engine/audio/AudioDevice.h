#pragma once
// The sound output: OpenAL Soft. Opened the first time something is to be heard. Without a device (CI, a
// server), with HOSPITAL_NO_AUDIO=1, or after DisableForTests(), nothing is opened and every call is a
// no-op: the playback state lives in the sources, so the game runs the same either way. A missing device
// is reported in one log line.
//
// Opening takes milliseconds (the system's sound server is asked), so the first sound asked for starts it
// on a worker (BeginOpening) while the scene goes on loading; the first frame that sounds it waits for it
// in Ready(), so the game hears from the same frame as if it had opened there.
//
// A voice is one OpenAL source playing one clip's buffer; each clip is uploaded once into one buffer.
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

class AudioClip;

// What a voice should sound like this frame.
struct VoiceOutput {
    float gain = 1.0f;
    float pitch = 1.0f;        // 0 holds the voice still
    bool loop = false;
    bool paused = false;
    bool spatial = false;      // false: at the listener, not panned
    Vector3 position;          // world position when spatial
};

class AudioDevice {
public:
    using Voice = std::uint32_t;  // 0: none

    static AudioDevice& Get();

    // Tests: never open a device (an open one is closed). AllowDevice undoes it.
    static void DisableForTests();
    static void AllowDevice();

    // Starts opening the device on a worker unless it is open, opening or known silent.
    void BeginOpening();
    // Opens the device on the first call (or waits for BeginOpening's worker); false when sounds are silent.
    bool Ready();
    // Waits for BeginOpening's worker, if one runs, and takes what it found.
    void WaitForOpening();
    bool isOpen() const { return device_ != nullptr; }
    void Close();
    // Drops to silent, with one log line, when the device has gone away (a headset unplugged).
    void CheckConnected();

    // 0 when the device is not open or every voice is in use.
    Voice StartVoice(const AudioClip& clip, double offsetSeconds, const VoiceOutput& output);
    void UpdateVoice(Voice voice, const VoiceOutput& output);
    void SeekVoice(Voice voice, double seconds);
    void StopVoice(Voice voice);
    // False once the voice was stopped, taken back (ForgetClip) or the device closed.
    bool IsLive(Voice voice) const;

    // Listener in world space; forward and up as the listener's transform gives them.
    void SetListener(float gain, const Vector3& position, const Vector3& forward, const Vector3& up);

    // Before a clip's samples change or the clip dies: its buffer goes, voices playing it are taken back.
    void ForgetClip(const AudioClip& clip);

    // At most this many voices sound at once; the sources decide which by priority.
    int maxVoices = 32;
    int liveVoiceCount() const;
    int bufferCount() const { return static_cast<int>(buffers_.size()); }

private:
    AudioDevice() = default;
    struct Opened {
        void* device = nullptr;
        void* context = nullptr;
        std::string name;       // the device's, when open
        std::string complaint;  // the sound system's last line on standard error meanwhile
    };
    static Opened OpenSystemDevice();
    // Takes an opening's outcome on the main thread and says it in one log line.
    void Adopt(Opened opened);
    unsigned BufferFor(const AudioClip& clip);
    struct Slot;
    Slot* Find(Voice voice);
    const Slot* Find(Voice voice) const;
    void Apply(Slot& slot, const VoiceOutput& output);
    void Release(Slot& slot);
    // Logs the first OpenAL error only: a broken device must not flood the log.
    void Check(const char* operation);

    enum class State { Unknown, Opening, Open, Silent };
    struct Slot {
        unsigned source = 0;
        const AudioClip* clip = nullptr;
        std::uint32_t generation = 1;
        bool inUse = false;
        bool paused = false;
    };

    State state_ = State::Unknown;
    bool disabled_ = false;
    bool errorReported_ = false;
    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    std::thread opener_;       // while State::Opening; it writes opened_ only
    Opened opened_;            // taken by the main thread (log handlers are not thread-safe)
    std::vector<Slot> slots_;
    std::map<const AudioClip*, unsigned> buffers_;
};

}  // namespace engine
