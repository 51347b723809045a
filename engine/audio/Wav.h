#pragma once
// WAV files: RIFF "WAVE" with a "fmt " and a "data" chunk. Read: PCM 8, 16, 24 or 32 bit and IEEE float
// 32 bit (also in the extensible header), one or two channels. Written: PCM 16 bit.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct WavData {
    int channels = 1;
    int frequency = 0;
    std::vector<float> samples;  // interleaved, in [-1, 1]
};

// Throws AssetError "<label>: <what is wrong>".
WavData DecodeWav(std::span<const std::uint8_t> bytes, const std::string& label);
WavData ReadWavFile(const std::filesystem::path& file);

// 16-bit PCM; samples outside [-1, 1] are clipped.
std::vector<std::uint8_t> EncodeWav16(const std::vector<float>& samples, int channels, int frequency);
// Throws std::runtime_error naming the file when it cannot be written.
void WriteWavFile(const std::filesystem::path& file, const std::vector<float>& samples, int channels, int frequency);

// The conversions both ways, so that 16-bit values survive a round trip exactly.
std::int16_t FloatToPcm16(float sample);
float Pcm16ToFloat(std::int16_t sample);

}  // namespace engine
