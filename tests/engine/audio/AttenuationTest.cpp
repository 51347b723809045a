/*
 * Checks the gain functions on their own against fixed numbers, then the volume an AudioSource
 * works out from them for a listener. RolloffGain is driven by a table with one named test per
 * row, and SpatialGain blends such a gain with the full gain of 1. The AudibleVolume cases build
 * real objects through the AudioTest fixture and change the source's fields step by step, so each
 * expectation rests on the fields set before it.
 */
#include <gtest/gtest.h>

#include "engine/audio/Attenuation.h"
#include "tests/CaseNames.h"
#include "tests/engine/audio/AudioTestSupport.h"

namespace engine::test {
namespace {

struct RolloffCase {
    AudioRolloffMode mode;
    float distance, minDistance, maxDistance;
    float gain;
};

class Rolloff : public ::testing::TestWithParam<RolloffCase> {};

TEST_P(Rolloff, FollowsTheModesCurve) {
    const RolloffCase& c = GetParam();
    EXPECT_NEAR(RolloffGain(c.mode, c.distance, c.minDistance, c.maxDistance), c.gain, 1e-6);
}

using M = AudioRolloffMode;

// "Linear_7_from_2_to_12": the mode, the distance and the range.
std::string RolloffName(const ::testing::TestParamInfo<RolloffCase>& info) {
    const RolloffCase& c = info.param;
    const char* mode = c.mode == M::Logarithmic ? "Logarithmic" : c.mode == M::Linear ? "Linear" : "Custom";
    // gtest wants unique names made of letters, digits and underscores, so the numbers are spelled
    // out. The gain is not part of the name: two rows with the same mode, distance and range would
    // collide.
    return std::string(mode) + "_" + tests::Spelled(c.distance) + "_from_" + tests::Spelled(c.minDistance) + "_to_" +
           tests::Spelled(c.maxDistance);
}
// The logarithmic rows follow minDistance / distance: 1 / 10 = 0.1, full gain inside minDistance,
// and 1 / 100 = 0.01 once the distance is held at the maximum. A minDistance of 0 gives silence.
// The linear rows follow (max - distance) / (max - min), so 7 gives 5 / 10 = 0.5; the empty range
// 5 to 5 must give 1, not a division by zero. Custom takes the logarithmic value, 1 / 4.
INSTANTIATE_TEST_SUITE_P(Table, Rolloff,
                         ::testing::Values(RolloffCase{M::Logarithmic, 0.5f, 1, 500, 1.0f},
                                           RolloffCase{M::Logarithmic, 10, 1, 500, 0.1f},
                                           RolloffCase{M::Logarithmic, 1000, 1, 100, 0.01f} /* no quieter past max */,
                                           RolloffCase{M::Logarithmic, 5, 0, 500, 0.0f},
                                           RolloffCase{M::Linear, 1, 2, 12, 1.0f},
                                           RolloffCase{M::Linear, 7, 2, 12, 0.5f},
                                           RolloffCase{M::Linear, 12, 2, 12, 0.0f},
                                           RolloffCase{M::Linear, 30, 2, 12, 0.0f},
                                           RolloffCase{M::Linear, 5, 5, 5, 1.0f},
                                           RolloffCase{M::Custom, 4, 1, 500, 0.25f}),
                         RolloffName);

TEST(SpatialBlend, MixesBetweenTwoDAndThreeD) {
    EXPECT_FLOAT_EQ(SpatialGain(0.0f, M::Logarithmic, 10, 1, 500), 1.0f);
    EXPECT_FLOAT_EQ(SpatialGain(1.0f, M::Logarithmic, 10, 1, 500), 0.1f);
    // Halfway between the 2D gain 1 and the 3D gain 0.1: (1 + 0.1) / 2 = 0.55.
    EXPECT_FLOAT_EQ(SpatialGain(0.5f, M::Logarithmic, 10, 1, 500), 0.55f);
    EXPECT_FLOAT_EQ(SpatialGain(7.0f, M::Logarithmic, 10, 1, 500), 0.1f) << "limited to 1";
}

using AudibleVolume = AudioTest;

TEST_F(AudibleVolume, ComesFromVolumeMuteAndDistanceToTheListener) {
    AudioSource* source = MakeSource();
    GameObject* ears = GameObject::Create("Camera");
    auto* listener = ears->AddComponent<AudioListener>();
    ears->transform()->SetPosition(Vector3(0, 0, 10));
    source->volume = 0.8f;
    EXPECT_FLOAT_EQ(source->AudibleVolume(listener), 0.8f) << "2D: distance does not matter";
    source->spatialBlend = 1.0f;
    // The listener is 10 away and the default rolloff gives 0.1 there, so 0.8 * 0.1 = 0.08.
    EXPECT_FLOAT_EQ(source->AudibleVolume(listener), 0.08f);
    source->rolloffMode = M::Linear;
    source->minDistance = 0.0f;
    source->maxDistance = 20.0f;
    // Linear from 0 to 20 gives 0.5 at distance 10, so 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(source->AudibleVolume(listener), 0.4f);
    source->volume = 3.0f;
    EXPECT_FLOAT_EQ(source->AudibleVolume(listener), 0.5f) << "volume is limited to 1";
    source->mute = true;
    EXPECT_FLOAT_EQ(source->AudibleVolume(listener), 0.0f);
}

TEST_F(AudibleVolume, ASecondListenerIsAWarning) {
    LogCapture log;
    GameObject::Create("A")->AddComponent<AudioListener>();
    EXPECT_EQ(log.Count(LogType::Warning), 0u);
    GameObject::Create("B")->AddComponent<AudioListener>();
    EXPECT_TRUE(log.Contains(LogType::Warning, "2 audio listeners are enabled ('A' and 'B')"));
}

}  // namespace
}  // namespace engine::test
