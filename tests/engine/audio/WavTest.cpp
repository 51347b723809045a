/*
 * Builds WAV files byte by byte, valid and broken, and checks what the decoder, the resource
 * loader and AudioClip make of them. Fmt fills the body of a format chunk, Riff wraps chunks into
 * a complete file, and Pcm16 supplies sample data. The bytes go straight to DecodeWav or through a
 * temporary asset folder that the fixture sets as the resource root. Broken files are expected to
 * raise an AssetError from LoadOrThrow, and a logged error with a null result from Load. The last
 * tests check clips made directly from samples, without a file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/Register.h"
#include "engine/audio/Wav.h"
#include "engine/core/Log.h"
#include "tests/CaseNames.h"

namespace engine::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as RIFF requires: 0x1234 becomes 34 12.
void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// One RIFF chunk before encoding. Without a declared size, Riff writes the real length of the
// body.
struct Chunk {
    Chunk(std::string t, Bytes b, std::optional<std::uint32_t> size = std::nullopt)
        : tag(std::move(t)), body(std::move(b)), declaredSize(size) {}
    std::string tag;
    Bytes body;
    std::optional<std::uint32_t> declaredSize;  // a lie about the size, for truncated files
};

// Returns the 16-byte body of a plain format chunk. A negative blockAlign derives the frame size,
// so 2 channels of 16 bits give 4 bytes; other values are written as given, which lets a case
// contradict the other fields.
Bytes Fmt(std::uint16_t code, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, int blockAlign = -1) {
    Bytes b;
    Put16(b, code);
    Put16(b, channels);
    Put32(b, rate);
    const std::uint16_t align = blockAlign < 0 ? static_cast<std::uint16_t>(channels * bits / 8) : static_cast<std::uint16_t>(blockAlign);
    Put32(b, rate * align);
    Put16(b, align);
    Put16(b, bits);
    return b;
}

Bytes Riff(const std::vector<Chunk>& chunks, const char* form = "WAVE") {
    // The four zeros hold the place of the file size, which is known once the chunks have been
    // appended.
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(form[i]));
    for (const Chunk& c : chunks) {
        for (char ch : c.tag) b.push_back(static_cast<std::uint8_t>(ch));
        Put32(b, c.declaredSize.value_or(static_cast<std::uint32_t>(c.body.size())));
        b.insert(b.end(), c.body.begin(), c.body.end());
        // RIFF chunks start on even offsets, so an odd body gets a pad byte that its size field
        // leaves out. A chunk with a declared size ends exactly where its body does, as a cut-off
        // file would.
        if (c.body.size() % 2 && !c.declaredSize) b.push_back(0);
    }
    // The size field excludes the 8 bytes of the tag and the field itself. memcpy uses the host's
    // byte order, so this matches Put32 on little-endian machines.
    const auto size = static_cast<std::uint32_t>(b.size() - 8);
    std::memcpy(&b[4], &size, 4);
    return b;
}

Bytes Pcm16(std::initializer_list<std::int16_t> values) {
    Bytes b;
    for (std::int16_t v : values) Put16(b, static_cast<std::uint16_t>(v));
    return b;
}

// Gives each test an empty Sounds folder and makes its parent the resource root. The process id in
// the path keeps test processes running at the same time out of each other's files.
class TempAssets : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("audio-wav-" + std::to_string(::getpid()));
    void SetUp() override {
        std::filesystem::create_directories(dir / "Sounds");
        Resources::SetRoot(dir);
        RegisterAudioTypes();
    }
    void TearDown() override {
        // Loaded assets are dropped before the next test, which may reuse a file name such as
        // Sounds/bad.wav and must not get an earlier result.
        Resources::UnloadAll();
        Resources::SetRoot({});
        std::filesystem::remove_all(dir);
    }
    void WriteBytes(const std::string& name, const Bytes& bytes) {
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           static_cast<std::streamsize>(bytes.size()));
    }
};

using Wav = TempAssets;

TEST_F(Wav, SixteenBitSamplesSurviveARoundTripExactly) {
    for (int channels : {1, 2}) {
        std::vector<float> samples;
        // Whole multiples of 1/32767 are the values that 16-bit storage can return unchanged,
        // which is why the data can be compared exactly below. The ten values make 10 mono frames
        // or 5 stereo frames.
        for (int k : {0, 1, -1, 32767, -32767, 12345, -20000, 7, 100, -100}) samples.push_back(k / 32767.0f);
        WriteWavFile(dir / "Sounds/trip.wav", samples, channels, 22050);
        auto clip = AudioClip::LoadFromFile(dir / "Sounds/trip.wav");
        EXPECT_EQ(clip->name, "trip");
        EXPECT_EQ(clip->channels(), channels);
        EXPECT_EQ(clip->frequency(), 22050);
        EXPECT_EQ(clip->samples(), 10 / channels);
        EXPECT_FLOAT_EQ(clip->length(), (10.0f / channels) / 22050.0f);
        EXPECT_EQ(clip->data(), samples);
    }
}

TEST_F(Wav, ValuesOutsideTheRangeAreClippedWhenWritten) {
    // NaN fails ordinary range comparisons, so it is tested beside the two overshoots; it is
    // expected to come back as -1.
    const Bytes bytes = EncodeWav16({2.0f, -3.0f, std::nanf("")}, 1, 8000);
    const WavData back = DecodeWav(bytes, "clip.wav");
    EXPECT_THAT(back.samples, ::testing::ElementsAre(1.0f, -1.0f, -1.0f));
}

TEST_F(Wav, ClipsLoadByResourcePathOnceAndShared) {
    WriteWavFile(dir / "Sounds/beep.wav", {0.5f, -0.5f}, 1, 1000);
    auto* clip = Resources::Load<AudioClip>("Sounds/beep");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "beep");
    EXPECT_EQ(clip->samples(), 2);
    // The same pointer, not just equal contents: the second load must not build another clip.
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/beep"), clip);
}

TEST_F(Wav, OtherSampleFormatsAreRead) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::vector<float> expected;
    };
    Bytes float32;
    for (float f : {0.25f, -0.5f}) {
        std::uint32_t raw;
        // Copies the bit pattern, as a conversion to an integer would turn 0.25 into 0.
        std::memcpy(&raw, &f, 4);
        Put32(float32, raw);
    }
    // The 16 common bytes are followed by a 2-byte extension size and 22 bytes of extension, 40 in
    // all. The real format code, 1, sits in the first two bytes of the sub-format, and the resize
    // fills the rest with zeros.
    Bytes extensible = Fmt(0xFFFE, 1, 8000, 16);
    Put16(extensible, 22);  // extension size
    Put16(extensible, 16);  // valid bits
    Put32(extensible, 0);   // channel mask
    Put16(extensible, 1);   // sub-format: PCM
    extensible.resize(40, 0);
    // Both ends of each integer range must reach exactly 1 and -1. For 8 bits, 128 is silence, 255
    // is 127 steps above it and 0 is 128 steps below, so the two sides cannot share one scale
    // without clamping. The LIST case has 3 bytes plus a pad byte, which the reader must skip to
    // find the data chunk.
    const std::vector<Case> cases = {
        {"8-bit unsigned", Riff({{"fmt ", Fmt(1, 1, 8000, 8)}, {"data", {128, 255, 0}}}), {0.0f, 1.0f, -1.0f}},
        {"24-bit", Riff({{"fmt ", Fmt(1, 1, 8000, 24)}, {"data", {0xFF, 0xFF, 0x7F, 0x00, 0x00, 0x80}}}), {1.0f, -1.0f}},
        {"32-bit float", Riff({{"fmt ", Fmt(3, 1, 8000, 32)}, {"data", float32}}), {0.25f, -0.5f}},
        {"extensible PCM", Riff({{"fmt ", extensible}, {"data", Pcm16({32767, 0})}}), {1.0f, 0.0f}},
        {"odd-sized chunk before the data",
         Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"LIST", {1, 2, 3}}, {"data", Pcm16({-32767})}}), {-1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeWav(c.bytes, "x.wav").samples, c.expected);
    }
}

// A broken file and the part of the error message that identifies its fault.
struct BadWav {
    const char* name;
    Bytes bytes;
    const char* fragment;
};

class MalformedWav : public TempAssets, public ::testing::WithParamInterface<BadWav> {};

TEST_P(MalformedWav, IsAnAssetErrorNamingTheFileAndTheFault) {
    WriteBytes("Sounds/bad.wav", GetParam().bytes);
    try {
        Resources::LoadOrThrow("Sounds/bad");
        // Reached if nothing was thrown. An exception of another type is not caught here and fails
        // the test as well.
        FAIL() << "loaded a broken file";
    } catch (const AssetError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("bad.wav"));
        EXPECT_THAT(e.what(), ::testing::HasSubstr(GetParam().fragment));
    }
}

// Four 16-bit samples, 8 bytes: the count that the truncated case expects in its message.
const Bytes kData = Pcm16({1, 2, 3, 4});

// Explicit block aligns keep most cases to one fault. 4-bit mono would derive 0, 12-bit mono 1 and
// zero channels 0, so these pass 1, 2 and 2 instead. The wrong block align case passes 3 where 2
// channels of 16 bits need 4. Half a frame has 6 bytes of data against frames of 4.
INSTANTIATE_TEST_SUITE_P(
    Table, MalformedWav,
    ::testing::Values(
        BadWav{"empty", {}, "not a RIFF file"},
        BadWav{"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF file"},
        BadWav{"other RIFF form", Riff({}, "AVI "), "not a WAVE file (the RIFF form is 'AVI ')"},
        BadWav{"no chunks", Riff({}), "no 'fmt ' chunk"},
        BadWav{"no data", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}}), "no 'data' chunk"},
        BadWav{"data first", Riff({{"data", kData}, {"fmt ", Fmt(1, 1, 8000, 16)}}), "before the 'fmt ' chunk"},
        BadWav{"truncated data", Riff({{"fmt ", Fmt(1, 1, 8000, 16)}, {"data", kData, 4000}}),
               "truncated: chunk 'data' declares 4000 bytes but only 8 follow"},
        BadWav{"half a frame", Riff({{"fmt ", Fmt(1, 2, 8000, 16)}, {"data", Pcm16({1, 2, 3})}}),
               "not a whole number of 4-byte frames"},
        BadWav{"short fmt", Riff({{"fmt ", {1, 0, 1, 0}}, {"data", kData}}), "needs at least 16"},
        BadWav{"ADPCM", Riff({{"fmt ", Fmt(2, 1, 8000, 4, 1)}, {"data", kData}}), "unsupported sample format 2"},
        BadWav{"12-bit PCM", Riff({{"fmt ", Fmt(1, 1, 8000, 12, 2)}, {"data", kData}}), "unsupported sample size of 12 bits"},
        BadWav{"64-bit float", Riff({{"fmt ", Fmt(3, 1, 8000, 64)}, {"data", kData}}), "unsupported sample size of 64 bits"},
        BadWav{"no channels", Riff({{"fmt ", Fmt(1, 0, 8000, 16, 2)}, {"data", kData}}), "unsupported channel count 0"},
        BadWav{"six channels", Riff({{"fmt ", Fmt(1, 6, 8000, 16)}, {"data", kData}}), "unsupported channel count 6"},
        BadWav{"no sample rate", Riff({{"fmt ", Fmt(1, 1, 0, 16)}, {"data", kData}}), "sample rate 0 Hz"},
        BadWav{"wrong block align", Riff({{"fmt ", Fmt(1, 2, 8000, 16, 3)}, {"data", kData}}), "block align 3"}),
    tests::ByName());

TEST_F(Wav, ResourcesLoadLogsTheErrorAndAnswersNull) {
    WriteBytes("Sounds/bad.wav", {'R', 'I', 'F', 'F'});
    // Has to exist before the load, so that it sees the error being logged.
    LogCapture log;
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/bad"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "bad.wav: not a RIFF file"));
}

TEST(AudioClipCreate, RejectsWhatCannotBeASound) {
    struct Case {
        std::vector<float> samples;
        int channels;
        int frequency;
        const char* fragment;
    };
    const std::vector<Case> cases = {
        {{0.0f}, 3, 8000, "channels must be 1 or 2, not 3"},
        {{0.0f}, 1, 0, "frequency must be 1..192000 Hz, not 0"},
        {{0.0f, 0.0f, 0.0f}, 2, 8000, "3 samples are not a whole number of 2-channel frames"},
        {{0.0f, std::nanf("")}, 1, 8000, "sample 1 is not a finite number"},
    };
    for (const Case& c : cases) {
        try {
            AudioClip::Create("made", c.samples, c.channels, c.frequency);
            // Records a failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.fragment;
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr("'made'"));
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.fragment));
        }
    }
}

TEST(AudioClipCreate, SetDataReplacesSamplesThatFit) {
    auto clip = AudioClip::Create("made", std::vector<float>(4, 0.0f), 2, 8000);
    EXPECT_EQ(clip->samples(), 2);
    // The offset counts frames: frame 1 of a stereo clip starts at sample 2.
    EXPECT_TRUE(clip->SetData({0.5f, -0.5f}, 1));
    EXPECT_EQ(clip->data(), (std::vector<float>{0.0f, 0.0f, 0.5f, -0.5f}));
    EXPECT_FALSE(clip->SetData({0.5f, -0.5f}, 2)) << "past the end";
    EXPECT_FALSE(clip->SetData({0.5f}, 0)) << "half a frame";
    // The refused calls must leave the earlier samples as they were.
    EXPECT_EQ(clip->data(), (std::vector<float>{0.0f, 0.0f, 0.5f, -0.5f}));
}

}  // namespace
}  // namespace engine::test
