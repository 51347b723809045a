#pragma once
// A sound: sample frames at a frequency, one or two channels. Loaded from WAV files under assets/
// (Resources::Load<AudioClip>("Sounds/unlock")) or made in code with Create.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

enum class AudioDataLoadState { Unloaded = 0, Loading = 1, Loaded = 2, Failed = 3 };

class AudioClip : public Object {
public:
    AudioClip();
    ~AudioClip() override;

    // A clip from interleaved samples in [-1, 1]. Throws std::invalid_argument naming what is wrong:
    // channels other than 1 or 2, a frequency outside 1..192000 Hz, a sample count that is not a whole
    // number of frames, or a sample that is not a finite number.
    static std::unique_ptr<AudioClip> Create(const std::string& name, std::vector<float> samples, int channels,
                                             int frequency);
    // A clip read from a WAV file; throws AssetError naming the file and what is wrong with it.
    static std::unique_ptr<AudioClip> LoadFromFile(const std::filesystem::path& file);

    // Seconds.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return frequency_ > 0 ? static_cast<double>(samples_) / frequency_ : 0.0; }
    // Sample frames per channel, as the classic engine counts them.
    int samples() const { return samples_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }

    // Interleaved samples; empty while the audio data is unloaded.
    const std::vector<float>& data() const { return data_; }
    // Replaces samples from frame `offsetSamples` on; false (and nothing changed) when they do not fit.
    bool SetData(const std::vector<float>& samples, int offsetSamples);

    // A clip read from a file can drop its samples and read them again; a clip made in code keeps them
    // (there is nothing to read them back from) and only gives up its device buffer.
    AudioDataLoadState loadState() const { return loadState_; }
    bool LoadAudioData();
    bool UnloadAudioData();
    const std::filesystem::path& sourceFile() const { return file_; }

private:
    void Assign(std::vector<float> samples, int channels, int frequency);

    std::vector<float> data_;
    int samples_ = 0;
    int channels_ = 1;
    int frequency_ = 44100;
    AudioDataLoadState loadState_ = AudioDataLoadState::Loaded;
    std::filesystem::path file_;
};

}  // namespace engine
