/*
 * Turns WAV bytes into interleaved float samples, and float samples back into 16-bit WAV bytes.
 * Decoding walks the chunks once: the "fmt " chunk becomes a checked Format, the "data" chunk is
 * kept as a view into the caller's bytes, and samples are converted only after the walk has found
 * both. The sample conversion does no checks of its own and relies on ParseFormat having refused
 * unsupported layouts. Encoding writes a fixed header followed by the samples. The file functions
 * only add disk access around these two in-memory paths.
 */
#include "engine/audio/Wav.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "engine/assets/Resources.h"

namespace engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMaxFrequency = 192000;

// WAV stores numbers low byte first. Assembling them byte by byte works for unaligned positions
// and on machines of either byte order. The caller must have checked that the bytes exist.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// Unprintable bytes become '?' so that a damaged tag can be quoted in an error message. This
// cannot create a false match, since the tags compared against contain no '?'.
std::string Tag(const std::uint8_t* p) {
    std::string tag(reinterpret_cast<const char*>(p), 4);
    for (char& c : tag)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
    return tag;
}

struct Format {
    std::uint16_t code = 0;
    int channels = 0;
    int frequency = 0;
    int blockAlign = 0;
    int bits = 0;
};

// Accepts only layouts that DecodeRaw can convert. A successful return also guarantees a non-zero
// blockAlign, which DecodeWav divides by.
Format ParseFormat(std::span<const std::uint8_t> chunk, const std::string& label) {
    auto fail = [&](const std::string& what) { return AssetError(label + ": " + what); };
    if (chunk.size() < 16) throw fail("'fmt ' chunk is " + std::to_string(chunk.size()) + " bytes, needs at least 16");
    Format f;
    f.code = U16(&chunk[0]);
    f.channels = U16(&chunk[2]);
    const std::uint32_t rate = U32(&chunk[4]);
    f.blockAlign = U16(&chunk[12]);
    f.bits = U16(&chunk[14]);
    // The extensible header keeps the real format code in a 16-byte GUID at offset 24, hence the
    // 40 bytes. The code is replaced here so that the checks below see PCM or float rather than
    // the wrapper.
    if (f.code == kFormatExtensible) {
        if (chunk.size() < 40) throw fail("extensible 'fmt ' chunk is " + std::to_string(chunk.size()) + " bytes, needs 40");
        f.code = U16(&chunk[24]);  // the first two bytes of the sub-format GUID carry the format code
    }
    if (f.code != kFormatPcm && f.code != kFormatFloat)
        throw fail("unsupported sample format " + std::to_string(f.code) + " (only PCM and IEEE float are read)");
    if (f.channels < 1 || f.channels > 2)
        throw fail("unsupported channel count " + std::to_string(f.channels) + " (only mono and stereo are read)");
    // Compared while still unsigned: a rate above the int range could turn negative in the
    // conversion and slip past an upper limit.
    if (rate == 0 || rate > static_cast<std::uint32_t>(kMaxFrequency))
        throw fail("sample rate " + std::to_string(rate) + " Hz is outside 1.." + std::to_string(kMaxFrequency));
    f.frequency = static_cast<int>(rate);
    const bool pcmBits = f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32;
    if ((f.code == kFormatPcm && !pcmBits) || (f.code == kFormatFloat && f.bits != 32))
        throw fail("unsupported sample size of " + std::to_string(f.bits) + " bits for " +
                   (f.code == kFormatPcm ? "PCM" : "float") + " data");
    // A frame is one sample per channel without padding, e.g. 2 channels * 16 bits / 8 = 4 bytes.
    // DecodeWav steps through the data on that assumption.
    if (f.blockAlign != f.channels * f.bits / 8)
        throw fail("block align " + std::to_string(f.blockAlign) + " does not match " + std::to_string(f.channels) +
                   " channels of " + std::to_string(f.bits) + " bits");
    return f;
}

// Converts one sample at `p`. The result may lie slightly below -1, or far outside the range for
// float data; DecodeSample clips it.
float DecodeRaw(const std::uint8_t* p, const Format& f) {
    switch (f.bits) {
        case 8: return (static_cast<int>(p[0]) - 128) / 127.0f;  // 8-bit WAV is unsigned
        case 16: return Pcm16ToFloat(static_cast<std::int16_t>(U16(p)));
        case 24: {
            std::int32_t v = static_cast<std::int32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
            // Extends the sign from bit 23: the bytes FF FF FF give 0xFFFFFF, and subtracting
            // 0x1000000 makes that -1.
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v) / 8388607.0f;
        }
        // Only 32-bit samples get here, so the format code decides between float and integer.
        default: {
            const std::uint32_t raw = U32(p);
            if (f.code == kFormatFloat) {
                float v;
                std::memcpy(&v, &raw, sizeof v);
                // NaN must be replaced here, because both comparisons in DecodeSample are false
                // for it and would let it through.
                return std::isfinite(v) ? v : 0.0f;
            }
            return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(raw)) / 2147483647.0);
        }
    }
}

// Integer formats have one more negative step than positive ones; everything lands in [-1, 1].
float DecodeSample(const std::uint8_t* p, const Format& f) {
    const float v = DecodeRaw(p, f);
    return v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

// Scales by 32767 on both sides of zero, so -32768 is never produced: 0.5 gives 16383.5, rounded
// to 16384, and -1 gives -32767. Clipping comes before the cast because 1.5 would otherwise become
// 49151, which does not fit 16 bits.
std::int16_t FloatToPcm16(float sample) {
    if (!(sample > -1.0f)) sample = -1.0f;  // also catches NaN
    if (sample > 1.0f) sample = 1.0f;
    return static_cast<std::int16_t>(std::lround(sample * 32767.0f));
}

// -32768 / 32767 is just below -1, so it is clamped and decodes to the same value as -32767.
float Pcm16ToFloat(std::int16_t sample) {
    const float v = static_cast<float>(sample) / 32767.0f;
    return v < -1.0f ? -1.0f : v;
}

WavData DecodeWav(std::span<const std::uint8_t> bytes, const std::string& label) {
    auto fail = [&](const std::string& what) { return AssetError(label + ": " + what); };
    // The 12 bytes are the RIFF tag, a size and the form tag. The declared RIFF size is not
    // consulted; the actual byte count limits the walk.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0) throw fail("not a RIFF file");
    if (std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        throw fail("not a WAVE file (the RIFF form is '" + Tag(bytes.data() + 8) + "')");

    std::optional<Format> format;
    std::optional<std::span<const std::uint8_t>> data;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string tag = Tag(bytes.data() + at);
        const std::uint32_t size = U32(bytes.data() + at + 4);
        const size_t left = bytes.size() - at - 8;
        // Must precede subspan, which requires the range to lie inside the buffer. Comparing with
        // what is left also keeps the declared size out of the position arithmetic until it is
        // known to fit.
        if (size > left)
            throw fail("truncated: chunk '" + tag + "' declares " + std::to_string(size) + " bytes but only " +
                       std::to_string(left) + " follow");
        auto body = bytes.subspan(at + 8, size);
        // Chunks with other tags are skipped by their size alone.
        if (tag == "fmt ") {
            if (format) throw fail("more than one 'fmt ' chunk");
            format = ParseFormat(body, label);
        } else if (tag == "data") {
            if (!format) throw fail("the 'data' chunk comes before the 'fmt ' chunk");
            if (data) throw fail("more than one 'data' chunk");
            data = body;
        }
        // A 5-byte chunk at offset 12 puts the next header at 12 + 8 + 5 + 1 = 26. The pad byte is
        // not part of the declared size.
        at += 8 + size + (size & 1);  // chunks are padded to an even size
    }
    // Fewer than 8 leftover bytes are an error only while the data is still missing; after it they
    // are ignored.
    if (at < bytes.size() && bytes.size() - at < 8 && !data) throw fail("truncated: a chunk header is cut off");
    if (!format) throw fail("no 'fmt ' chunk");
    if (!data) throw fail("no 'data' chunk");
    if (data->size() % format->blockAlign != 0)
        throw fail("truncated: the 'data' chunk holds " + std::to_string(data->size()) +
                   " bytes, not a whole number of " + std::to_string(format->blockAlign) + "-byte frames");

    WavData result;
    result.channels = format->channels;
    result.frequency = format->frequency;
    const int bytesPerSample = format->bits / 8;
    // Counts single values, not frames: 8 bytes of 16-bit stereo are 4 samples in 2 frames. An
    // empty data chunk gives an empty result.
    const size_t count = data->size() / bytesPerSample;
    result.samples.resize(count);
    for (size_t i = 0; i < count; ++i) result.samples[i] = DecodeSample(data->data() + i * bytesPerSample, *format);
    return result;
}

WavData ReadWavFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw AssetError(file.string() + ": cannot be read");
    // The parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeWav(bytes, file.string());
}

// `samples` must already be interleaved when there are two channels.
std::vector<std::uint8_t> EncodeWav16(const std::vector<float>& samples, int channels, int frequency) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make 36. Three samples are 6 data bytes, giving 42 here and a 50-byte
    // file.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, kFormatPcm);
    PutU16(out, static_cast<std::uint16_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(frequency));
    // Bytes per second, then bytes per frame: 22050 Hz mono gives 44100 and 2.
    PutU32(out, static_cast<std::uint32_t>(frequency * channels * 2));
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float s : samples) PutU16(out, static_cast<std::uint16_t>(FloatToPcm16(s)));
    return out;
}

void WriteWavFile(const std::filesystem::path& file, const std::vector<float>& samples, int channels, int frequency) {
    // Encoded before the file is opened, since opening truncates it; a failure while encoding
    // leaves an existing file as it was.
    const std::vector<std::uint8_t> bytes = EncodeWav16(samples, channels, frequency);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error(file.string() + ": cannot be written");
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error(file.string() + ": writing failed");
}

}  // namespace engine
