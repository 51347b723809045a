/*
 * Measures the samples that tones, noise and mixes produce, then applies similar checks to the
 * game's own sounds. Pitch is estimated from sign changes, because a tone of f Hz crosses zero 2f
 * times a second. The game-sound tests walk the list from sounds::GameSounds(), build a Mix from
 * each recipe, and compare it with the limits in kSounds or with the WAV file of the same name.
 * Adding or renaming a recipe therefore means changing the name list, the limits and the files
 * together.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Synth.h"
#include "engine/audio/Wav.h"
#include "engine/audio/tools/SoundRecipes.h"

namespace engine::test {
namespace {

using namespace engine::synth;

// Sign changes per second: twice the frequency of a pure tone.
float CrossingsPerSecond(const std::vector<float>& s, size_t from, size_t to, int rate) {
    int crossings = 0;
    // Starts one past `from` because each step compares a sample with the one before it. Zero
    // counts as positive here.
    for (size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0.0f) != (s[i] < 0.0f)) ++crossings;
    return crossings * static_cast<float>(rate) / static_cast<float>(to - from);
}

TEST(Envelope, AttacksDecaysHoldsAndReleases) {
    // Attack 0.1 s, decay 0.2 s, sustain level 0.5, release 0.1 s, for a note held 1 s. At 0.3 s,
    // 1 % of the drop from 1 to 0.5 is left, which gives 0.505. The release runs from 1 s to 1.1
    // s.
    const Envelope e{0.1f, 0.2f, 0.5f, 0.1f};
    EXPECT_FLOAT_EQ(e.LevelAt(-0.01f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(e.LevelAt(0.05f, 1.0f), 0.5f);
    EXPECT_NEAR(e.LevelAt(0.3f, 1.0f), 0.5f + 0.5f * 0.01f, 1e-3) << "99 % of the way after `decay`";
    EXPECT_NEAR(e.LevelAt(0.9f, 1.0f), 0.5f, 1e-4) << "sustained";
    EXPECT_NEAR(e.LevelAt(1.05f, 1.0f), 0.25f, 1e-3) << "half-way through the release";
    EXPECT_FLOAT_EQ(e.LevelAt(1.1f, 1.0f), 0.0f);
}

TEST(Synth, ATonePlaysItsFrequencyForItsDurationAndRelease) {
    Tone tone;
    tone.frequency = 440.0f;
    tone.duration = 1.0f;
    tone.envelope = {0.0f, 0.0f, 1.0f, 0.05f};
    const auto s = Render(tone, 22050);
    // 1.05 * 22050 is 23152.5, so the length has to round up to 23153 samples.
    EXPECT_EQ(s.size(), static_cast<size_t>(std::ceil(1.05 * 22050)));
    EXPECT_NEAR(CrossingsPerSecond(s, 0, 22050, 22050), 880.0f, 4.0f);
    EXPECT_NEAR(Peak(s), tone.amplitude, 1e-3);
}

TEST(Synth, AChirpGlidesToItsEndFrequency) {
    Tone chirp;
    chirp.frequency = 200.0f;
    chirp.endFrequency = 800.0f;
    chirp.duration = 1.0f;
    chirp.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    const auto s = Render(chirp, 22050);
    // Both windows last a tenth of a second. A glide by equal ratios averages about 214 Hz in the
    // first and 746 Hz in the last; the tolerances are wide enough for a linear glide to pass too.
    EXPECT_NEAR(CrossingsPerSecond(s, 0, 2205, 22050), 2 * 215.0f, 40.0f);
    EXPECT_NEAR(CrossingsPerSecond(s, 22050 - 2205, 22050, 22050), 2 * 750.0f, 80.0f);
}

TEST(Synth, FilteredNoiseIsDarkerOrBrighterAndRepeatsForASeed) {
    Noise dark;
    dark.duration = 0.5f;
    dark.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    dark.lowpassHz = 300.0f;
    Noise bright = dark;
    bright.lowpassHz = 0.0f;
    bright.highpassHz = 5000.0f;
    const auto d = Render(dark), b = Render(bright);
    EXPECT_LT(CrossingsPerSecond(d, 0, d.size(), kDefaultRate) * 3, CrossingsPerSecond(b, 0, b.size(), kDefaultRate));
    EXPECT_EQ(Render(dark), d);
    dark.seed = 2;
    EXPECT_NE(Render(dark), d);
}

TEST(Synth, AMixCutsOrWrapsWhatRunsPastItsEnd) {
    const std::vector<float> part(10, 1.0f);
    Mix cut(10.0f / 1000, 1000), wrapped(10.0f / 1000, 1000);
    // At 1000 Hz, 0.005 s is sample 5 of 10, so half of the part runs past the end. It is dropped
    // here, but lands on samples 0 to 4 of the wrapped mix, where a gain of 0.5 leaves the whole
    // buffer at 0.5.
    cut.Add(part, 0.005f);
    wrapped.Add(part, 0.005f, 0.5f, true);
    EXPECT_THAT(cut.samples(), ::testing::ElementsAre(0, 0, 0, 0, 0, 1, 1, 1, 1, 1));
    EXPECT_THAT(wrapped.samples(), ::testing::Each(0.5f));
    wrapped.Normalize(0.8f);
    EXPECT_THAT(wrapped.samples(), ::testing::Each(::testing::FloatEq(0.8f)));
    const auto clip = wrapped.ToClip("loop");
    EXPECT_EQ(clip->frequency(), 1000);
    EXPECT_FLOAT_EQ(clip->length(), 0.01f);
}

// The game's sounds: each one audible, of a sensible length, without clicks at its ends.
struct Expected {
    float minSeconds, maxSeconds;
};
const std::map<std::string, Expected> kSounds = {
    {"money_fly", {0.3f, 0.7f}},         {"money_fly_finish", {0.3f, 1.0f}}, {"unlock", {0.5f, 1.0f}},
    {"money_check_in", {0.3f, 1.0f}},    {"reception_typing", {0.3f, 1.0f}}, {"treatment_finish", {0.5f, 1.0f}},
    {"treatment_writing", {0.3f, 1.0f}}, {"treatment_throw", {0.2f, 1.0f}},  {"treatment_shot", {0.2f, 1.0f}},
    {"electric_charge", {0.3f, 1.0f}},   {"treatment_cheer", {0.4f, 1.0f}},  {"music_loop", {2.0f, 8.0f}},
};

TEST(GameSounds, AreTheElevenEffectsInIndexOrderAndTheMusic) {
    std::vector<std::string> names;
    for (auto& recipe : sounds::GameSounds()) names.push_back(recipe.name);
    EXPECT_THAT(names, ::testing::ElementsAre("money_fly", "money_fly_finish", "unlock", "money_check_in",
                                              "reception_typing", "treatment_finish", "treatment_writing",
                                              "treatment_throw", "treatment_shot", "electric_charge",
                                              "treatment_cheer", "music_loop"));
}

TEST(GameSounds, AreAudibleOfTheExpectedLengthAndEndCleanly) {
    for (auto& recipe : sounds::GameSounds()) {
        SCOPED_TRACE(recipe.name);
        const Mix mix = recipe.make();
        const auto& s = mix.samples();
        ASSERT_FALSE(s.empty());
        // at() throws for a name without an entry, so a new recipe needs limits in kSounds.
        const Expected& expected = kSounds.at(recipe.name);
        EXPECT_GE(mix.seconds(), expected.minSeconds);
        EXPECT_LE(mix.seconds(), expected.maxSeconds);
        EXPECT_GT(Rms(s), 0.03f) << "audible";
        EXPECT_LE(Peak(s), 0.9f) << "headroom, no clipping";
        EXPECT_GT(Peak(s), 0.5f);
        if (recipe.loop) {
            // A loop plays its last sample straight into its first, so the gap between them
            // matters, not their distance from zero.
            EXPECT_LT(std::fabs(s.back() - s.front()), 0.1f) << "the loop joins without a jump";
        } else {
            EXPECT_LT(std::fabs(s.front()), 0.01f);
            EXPECT_LT(std::fabs(s.back()), 0.01f);
        }
    }
}

// The committed WAV files are what the recipes make: regenerate them with make-sounds after a change.
TEST(GameSounds, TheCommittedFilesAreUpToDate) {
    const std::filesystem::path folder = std::filesystem::path(HOSPITAL_TEST_SOURCE_ROOT) / "assets/Sounds";
    for (auto& recipe : sounds::GameSounds()) {
        SCOPED_TRACE(recipe.name);
        const auto file = folder / (recipe.name + ".wav");
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        const auto clip = AudioClip::LoadFromFile(file);
        const Mix mix = recipe.make();
        EXPECT_EQ(clip->channels(), 1);
        EXPECT_EQ(clip->frequency(), 22050);
        // Fatal on a mismatch, because the loop below indexes both vectors with one counter.
        ASSERT_EQ(clip->data().size(), mix.samples().size());
        float worst = 0.0f;
        for (size_t i = 0; i < mix.samples().size(); ++i)
            worst = std::max(worst, std::fabs(clip->data()[i] - mix.samples()[i]));
        // Three steps of 16-bit audio, about 0.00009, leave room for the rounding of stored
        // samples.
        EXPECT_LT(worst, 3.0f / 32767.0f) << "run make-sounds";
    }
}

}  // namespace
}  // namespace engine::test
