#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Wav.h"
#include "engine/core/Log.h"

#ifndef ALC_CONNECTED
// Fallback for headers that lack the constant; CheckConnected asks for the extension before using
// it.
#define ALC_CONNECTED 0x313  // ALC_EXT_disconnect
#endif

namespace engine {

namespace {

ALCdevice* AsDevice(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* AsContext(void* p) { return static_cast<ALCcontext*>(p); }

// The engine is left-handed with Z forward; OpenAL is right-handed with -Z forward.
void ToAl(const Vector3& v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    // Negating one axis switches the handedness: (1, 2, 3) becomes (1, 2, -3).
    out[2] = -v.z;
}

// The sound system writes its own complaints (ALSA, OpenAL) to standard error while a device is looked for.
// They are held back, so that a machine without sound says so in one line; the last one becomes its reason.
class StderrHold {
public:
    StderrHold() : lock_(LockStandardError()) {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = file_ ? ::dup(2) : -1;
        if (saved_ >= 0) ::dup2(::fileno(file_), 2);
    }
    // Restores standard error; gives the last line written meanwhile.
    std::string Release() {
        if (saved_ < 0) return {};
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
        std::string text;
        std::rewind(file_);
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, file_)) {
            std::string line(buffer);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
            if (!line.empty()) text = line;
        }
        return text.size() > 200 ? text.substr(0, 200) : text;
    }
    ~StderrHold() {
        Release();
        if (file_) std::fclose(file_);
    }

private:
    std::unique_lock<std::mutex> lock_;  // first in, last out: held until standard error is back
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

// A handle has the slot index plus one in its low 16 bits and the generation above them: index 2
// in generation 5 gives (5 << 16) | 3 = 327683.
constexpr std::uint32_t kIndexBits = 16;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;

// Handles carry 16 bits of generation; 0 is never used so that a zeroed handle matches nothing.
std::uint32_t NextGeneration(std::uint32_t generation) {
    // Masked to fit the handle's upper half; 65535 + 1 wraps to 0, which is replaced by 1.
    const std::uint32_t next = (generation + 1) & kIndexMask;
    return next == 0 ? 1 : next;
}

// Unset, empty and "0" all leave audio on.
bool NoAudioRequested() {
    const char* value = std::getenv("HOSPITAL_NO_AUDIO");
    return value && *value && std::string(value) != "0";
}

void CloseAtExit() { AudioDevice::Get().Close(); }

void WaitAtExit() { AudioDevice::Get().WaitForOpening(); }

}  // namespace

AudioDevice& AudioDevice::Get() {
    // Never destroyed: clips that die during exit still ask it to forget their buffers.
    static AudioDevice* device = new AudioDevice();
    return *device;
}

void AudioDevice::DisableForTests() {
    AudioDevice& d = Get();
    d.WaitForOpening();
    d.disabled_ = true;
    d.Close();
    d.state_ = State::Silent;
}

void AudioDevice::AllowDevice() {
    AudioDevice& d = Get();
    d.WaitForOpening();
    d.disabled_ = false;
    if (!d.isOpen()) d.state_ = State::Unknown;
}

void AudioDevice::BeginOpening() {
#if defined(__EMSCRIPTEN__)
    return;  // the browser's audio lives on its main thread: Ready() opens it there
#endif
    if (state_ != State::Unknown) return;
    if (disabled_ || NoAudioRequested()) {
        Ready();  // nothing to wait for: decided (and said) at once
        return;
    }
    static bool exitHookInstalled = false;
    if (!exitHookInstalled) {
        std::atexit(WaitAtExit);  // the process must not end under the worker
        exitHookInstalled = true;
    }
    state_ = State::Opening;
    opener_ = std::thread([this] { opened_ = OpenSystemDevice(); });
}

void AudioDevice::WaitForOpening() {
    if (state_ != State::Opening) return;
    opener_.join();
    Adopt(std::move(opened_));
}

bool AudioDevice::Ready() {
    if (state_ == State::Unknown) {
        if (disabled_) {
            state_ = State::Silent;
        } else if (NoAudioRequested()) {
            Debug::Log("HOSPITAL_NO_AUDIO is set: sounds are silent");
            state_ = State::Silent;
        } else {
            Adopt(OpenSystemDevice());
        }
    }
    WaitForOpening();
    return state_ == State::Open;
}

// Touches no member: it runs on the opening worker as well as on the main thread.
AudioDevice::Opened AudioDevice::OpenSystemDevice() {
    Opened opened;
    StderrHold hold;
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    if (context && alcMakeContextCurrent(context)) {
        opened.device = device;
        opened.context = context;
        // Sources are attenuated by the engine's own roll-off rules; OpenAL only pans and mixes.
        alDistanceModel(AL_NONE);  // checked by Adopt: OpenAL keeps the error until asked
        const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
        opened.name = name ? name : "?";
    } else {
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
    opened.complaint = hold.Release();
    return opened;
}

void AudioDevice::Adopt(Opened opened) {
    device_ = opened.device;
    context_ = opened.context;
    if (!device_) {
        state_ = State::Silent;
        const std::string& reason = opened.complaint;
        Debug::Log("no audio device: sounds are silent" + (reason.empty() ? "" : " (" + reason + ")"));
        return;
    }
    state_ = State::Open;
    Check("alDistanceModel");
    static bool exitHookInstalled = false;
    if (!exitHookInstalled) {
        std::atexit(CloseAtExit);
        exitHookInstalled = true;
    }
    Debug::Log("audio device: " + opened.name);
}

void AudioDevice::Close() {
    WaitForOpening();
    if (!device_) return;
    for (Slot& slot : slots_) {
        if (slot.source) {
            alSourceStop(slot.source);
            alSourcei(slot.source, AL_BUFFER, 0);
            alDeleteSources(1, &slot.source);
        }
        slot.source = 0;
        slot.inUse = false;
        slot.clip = nullptr;
        slot.generation = NextGeneration(slot.generation);
    }
    for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    buffers_.clear();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(AsContext(context_));
    alcCloseDevice(AsDevice(device_));
    context_ = nullptr;
    device_ = nullptr;
    state_ = disabled_ ? State::Silent : State::Unknown;
}

// Where the extension is absent a lost device cannot be noticed, and nothing changes.
void AudioDevice::CheckConnected() {
    if (!device_ || !alcIsExtensionPresent(AsDevice(device_), "ALC_EXT_disconnect")) return;
    ALCint connected = 1;
    alcGetIntegerv(AsDevice(device_), ALC_CONNECTED, 1, &connected);
    if (connected) return;
    Debug::Log("audio device lost: sounds are silent");
    Close();
    // Replaces the Unknown that Close leaves; otherwise the next Ready would look for a device
    // again.
    state_ = State::Silent;
}

void AudioDevice::Check(const char* operation) {
    // Read even when it will not be reported, because alGetError also clears the error, and a
    // leftover one would be blamed on the next operation.
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR || errorReported_) return;
    errorReported_ = true;
    const ALchar* text = alGetString(error);
    Debug::LogWarning(std::string("audio device error in ") + operation + ": " + (text ? text : "?") +
                      "; later audio device errors are not shown");
}

// Uploads the samples as 16-bit PCM on first use; later voices of the clip share that buffer.
// Answers 0 when OpenAL gives no buffer.
unsigned AudioDevice::BufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
    std::vector<std::int16_t> pcm(clip.data().size());
    std::transform(clip.data().begin(), clip.data().end(), pcm.begin(), FloatToPcm16);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    Check("alGenBuffers");
    if (!buffer) return 0;
    alBufferData(buffer, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip.frequency());
    Check("alBufferData");
    buffers_[&clip] = buffer;
    return buffer;
}

// Answers null for the zero handle, for an index beyond the slots, and for a slot that is free or
// has moved on to another generation.
AudioDevice::Slot* AudioDevice::Find(Voice voice) {
    const std::uint32_t index = (voice & kIndexMask);
    if (index == 0 || index > slots_.size()) return nullptr;
    Slot& slot = slots_[index - 1];
    return (slot.inUse && slot.generation == (voice >> kIndexBits)) ? &slot : nullptr;
}

const AudioDevice::Slot* AudioDevice::Find(Voice voice) const { return const_cast<AudioDevice*>(this)->Find(voice); }

// A voice that has played to its end still counts as live until its slot is released.
bool AudioDevice::IsLive(Voice voice) const { return device_ && Find(voice) != nullptr; }

int AudioDevice::liveVoiceCount() const {
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.inUse; }));
}

// Answers 0, the handle that matches nothing, when there is no device, no sample data, no free
// voice under `maxVoices`, or no buffer or source to be had.
AudioDevice::Voice AudioDevice::StartVoice(const AudioClip& clip, double offsetSeconds, const VoiceOutput& output) {
    if (!device_ || clip.data().empty() || liveVoiceCount() >= maxVoices) return 0;
    const unsigned buffer = BufferFor(clip);
    if (!buffer) return 0;
    size_t index = 0;
    while (index < slots_.size() && slots_[index].inUse) ++index;
    if (index == slots_.size()) {
        // Index plus one must fit in 16 bits, so 65535 slots are the limit.
        if (slots_.size() >= kIndexMask) return 0;
        ALuint source = 0;
        alGenSources(1, &source);
        Check("alGenSources");
        if (!source) return 0;  // the device has no more sources to give
        slots_.push_back(Slot{source});
    }
    Slot& slot = slots_[index];
    // A slot that lived through Close has lost its source and needs a new one.
    if (!slot.source) {
        alGenSources(1, &slot.source);
        Check("alGenSources");
        if (!slot.source) return 0;
    }
    slot.inUse = true;
    slot.clip = &clip;
    slot.paused = true;  // Apply starts it unless it is to stay paused
    alSourcei(slot.source, AL_BUFFER, static_cast<ALint>(buffer));
    const double length = clip.lengthSeconds();
    // Keeps the start just short of the end: offset 5 in a 2-second clip becomes 1.9999. The inner
    // max keeps the upper bound at zero or more for clips shorter than 1e-4 s, as std::clamp needs
    // its bounds in order.
    alSourcef(slot.source, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(offsetSeconds, 0.0, std::max(0.0, length - 1e-4))));
    Check("alSourcei(AL_BUFFER)");
    Apply(slot, output);
    return static_cast<Voice>(index + 1) | (slot.generation << kIndexBits);
}

void AudioDevice::Apply(Slot& slot, const VoiceOutput& output) {
    const ALuint s = slot.source;
    alSourcef(s, AL_GAIN, std::max(0.0f, output.gain));
    // OpenAL accepts only a positive pitch, so zero or less leaves the old value in place and
    // pauses the voice below.
    if (output.pitch > 0.0f) alSourcef(s, AL_PITCH, output.pitch);
    alSourcei(s, AL_LOOPING, output.loop ? AL_TRUE : AL_FALSE);
    ALfloat position[3] = {0, 0, 0};
    if (output.spatial) ToAl(output.position, position);
    // A 2D sound sits at zero relative to the listener, so it stays centred wherever the listener
    // goes.
    alSourcei(s, AL_SOURCE_RELATIVE, output.spatial ? AL_FALSE : AL_TRUE);
    alSourcefv(s, AL_POSITION, position);
    const bool paused = output.paused || output.pitch <= 0.0f;
    // Acts only on a change, since alSourcePlay on a source that is already playing would start it
    // from the beginning.
    if (paused != slot.paused) {
        ALint state = AL_INITIAL;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        if (paused) alSourcePause(s);
        else if (state != AL_STOPPED) alSourcePlay(s);  // resumes a paused source, starts a new one at its offset
        slot.paused = paused;  // a source the device already played to its end stays ended
    }
    Check("voice update");
}

void AudioDevice::UpdateVoice(Voice voice, const VoiceOutput& output) {
    if (Slot* slot = Find(voice)) Apply(*slot, output);
}

void AudioDevice::SeekVoice(Voice voice, double seconds) {
    Slot* slot = Find(voice);
    if (!slot || !slot->clip) return;
    const double length = slot->clip->lengthSeconds();
    alSourcef(slot->source, AL_SEC_OFFSET, static_cast<ALfloat>(std::clamp(seconds, 0.0, std::max(0.0, length - 1e-4))));
    // The device may have reached the end a little before the engine did; a seek brings it back.
    ALint state = AL_INITIAL;
    alGetSourcei(slot->source, AL_SOURCE_STATE, &state);
    // Restarts at the offset just set. A paused voice is left alone and waits for Apply.
    if (state == AL_STOPPED && !slot->paused) alSourcePlay(slot->source);
    Check("alSourcef(AL_SEC_OFFSET)");
}

// Ends the voice but keeps the source for the slot's next one. Detaching the buffer lets
// ForgetClip delete it, and the new generation turns old handles stale.
void AudioDevice::Release(Slot& slot) {
    alSourceStop(slot.source);
    alSourcei(slot.source, AL_BUFFER, 0);
    Check("voice stop");
    slot.inUse = false;
    slot.clip = nullptr;
    slot.generation = NextGeneration(slot.generation);
}

void AudioDevice::StopVoice(Voice voice) {
    if (Slot* slot = Find(voice)) Release(*slot);
}

void AudioDevice::SetListener(float gain, const Vector3& position, const Vector3& forward, const Vector3& up) {
    if (!device_) return;
    ALfloat at[3], pos[3], orientation[6];
    ToAl(position, pos);
    ToAl(forward, at);
    ToAl(up, orientation + 3);
    // OpenAL takes the orientation as six floats, forward first and then up.
    std::copy(at, at + 3, orientation);
    alListenerf(AL_GAIN, std::max(0.0f, gain));
    alListenerfv(AL_POSITION, pos);
    alListenerfv(AL_ORIENTATION, orientation);
    Check("listener update");
}

void AudioDevice::ForgetClip(const AudioClip& clip) {
    auto it = buffers_.find(&clip);
    // StartVoice caches the buffer before it takes a slot, so a clip without a buffer has no voice
    // to stop either.
    if (it == buffers_.end()) return;
    // Voices are released first, because a buffer attached to a source cannot be deleted.
    for (Slot& slot : slots_)
        if (slot.inUse && slot.clip == &clip) Release(slot);
    if (device_) alDeleteBuffers(1, &it->second);
    Check("alDeleteBuffers");
    buffers_.erase(it);
}

}  // namespace engine
