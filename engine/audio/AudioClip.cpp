/*
 * Holds a sound's samples and keeps them in step with the copy the audio device makes. Create and
 * LoadFromFile both fill a clip through Assign, which derives the frame count and marks the data
 * as loaded. SetData, UnloadAudioData and the destructor tell the device to forget the clip,
 * because the device keys its buffers by the clip's address. A clip with a source file can be
 * unloaded and read again, while one made in code stays loaded.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <stdexcept>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/Wav.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldsJson.h"

namespace engine {

namespace {
constexpr int kMaxFrequency = 192000;

// Same rules for code-made clips and for SetData; the message says what is wrong.
std::string ProblemWith(const std::vector<float>& samples, int channels, int frequency) {
    // Checked first, as zero channels would make the modulo below divide by zero.
    if (channels != 1 && channels != 2) return "channels must be 1 or 2, not " + std::to_string(channels);
    if (frequency < 1 || frequency > kMaxFrequency)
        return "frequency must be 1.." + std::to_string(kMaxFrequency) + " Hz, not " + std::to_string(frequency);
    if (samples.size() % static_cast<size_t>(channels) != 0)
        return std::to_string(samples.size()) + " samples are not a whole number of " + std::to_string(channels) +
               "-channel frames";
    // Refuses NaN and infinity only; finite values beyond [-1, 1] pass.
    for (size_t i = 0; i < samples.size(); ++i)
        if (!std::isfinite(samples[i])) return "sample " + std::to_string(i) + " is not a finite number";
    return {};
}
}  // namespace

AudioClip::AudioClip() {
    // Asset paths are kept by address; a clip made where a freed asset lived must not inherit its path.
    AssetPathOf(*this).clear();
}

// Stops voices still playing this clip and frees its buffer before another clip can appear at the
// same address.
AudioClip::~AudioClip() { AudioDevice::Get().ForgetClip(*this); }

std::unique_ptr<AudioClip> AudioClip::Create(const std::string& name, std::vector<float> samples, int channels,
                                             int frequency) {
    if (std::string problem = ProblemWith(samples, channels, frequency); !problem.empty())
        throw std::invalid_argument("AudioClip::Create('" + name + "'): " + problem);
    auto clip = std::make_unique<AudioClip>();
    clip->name = name;
    clip->Assign(std::move(samples), channels, frequency);
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::LoadFromFile(const std::filesystem::path& file) {
    WavData wav = ReadWavFile(file);
    auto clip = std::make_unique<AudioClip>();
    clip->name = file.stem().string();
    clip->Assign(std::move(wav.samples), wav.channels, wav.frequency);
    clip->file_ = file;
    return clip;
}

// Needs a nonzero channel count. `samples_` counts frames, so 88200 stereo values make 44100, and
// it is worked out before the move empties the vector.
void AudioClip::Assign(std::vector<float> samples, int channels, int frequency) {
    channels_ = channels;
    frequency_ = frequency;
    samples_ = static_cast<int>(samples.size() / static_cast<size_t>(channels));
    data_ = std::move(samples);
    loadState_ = AudioDataLoadState::Loaded;
}

bool AudioClip::SetData(const std::vector<float>& samples, int offsetSamples) {
    if (loadState_ != AudioDataLoadState::Loaded) return false;
    if (offsetSamples < 0 || samples.size() % static_cast<size_t>(channels_) != 0) return false;
    // The offset is in frames, the vector in single values: frame 100 of a stereo clip starts at
    // index 200.
    const size_t start = static_cast<size_t>(offsetSamples) * channels_;
    if (start + samples.size() > data_.size()) return false;
    if (!ProblemWith(samples, channels_, frequency_).empty()) return false;
    AudioDevice::Get().ForgetClip(*this);  // the device copy is stale now
    std::copy(samples.begin(), samples.end(), data_.begin() + static_cast<std::ptrdiff_t>(start));
    return true;
}

bool AudioClip::LoadAudioData() {
    if (loadState_ == AudioDataLoadState::Loaded) return true;
    if (file_.empty()) return false;
    try {
        WavData wav = ReadWavFile(file_);
        Assign(std::move(wav.samples), wav.channels, wav.frequency);
        return true;
    } catch (const AssetError& e) {
        // Not final: only Loaded returns early above, so the next call tries the file again.
        loadState_ = AudioDataLoadState::Failed;
        Debug::LogError(std::string("audio clip '") + name + "' could not be read again: " + e.what());
        return false;
    }
}

bool AudioClip::UnloadAudioData() {
    AudioDevice::Get().ForgetClip(*this);
    if (file_.empty()) return true;
    // The frame count, channels and frequency stay, so an unloaded clip still knows its length.
    data_.clear();
    // clear() alone would keep the memory reserved.
    data_.shrink_to_fit();
    loadState_ = AudioDataLoadState::Unloaded;
    return true;
}

}  // namespace engine
