/*
 * Holds the easing curves to a shared table of expected values and to the rules that tie them
 * together. Three of the four tests walk the table: one compares values, one feeds progress from
 * outside 0 to 1, and one turns each ease into its name and back. The remaining test needs no
 * reference values, because it checks each listed Out curve against its In partner.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween/Ease.h"

namespace engine {
namespace {

// Only the inner samples are stored: every curve must give 0 at 0 and 1 at 1, so the test checks
// the ends without the table.
struct EaseCase {
    Ease ease;
    float atQuarter;
    float atHalf;
};

// Reference values from the closed forms of each curve.
const EaseCase kCases[] = {
    {Ease::Linear, 0.25f, 0.5f},
    {Ease::InSine, 0.0761205f, 0.2928932f},
    {Ease::OutSine, 0.3826834f, 0.7071068f},
    {Ease::InOutSine, 0.1464466f, 0.5f},
    {Ease::InQuad, 0.0625f, 0.25f},
    {Ease::OutQuad, 0.4375f, 0.75f},
    {Ease::InOutQuad, 0.125f, 0.5f},
    {Ease::InCubic, 0.015625f, 0.125f},
    {Ease::OutCubic, 0.578125f, 0.875f},
    {Ease::InOutCubic, 0.0625f, 0.5f},
    {Ease::InQuart, 0.00390625f, 0.0625f},
    {Ease::OutQuart, 0.68359375f, 0.9375f},
    {Ease::InOutQuart, 0.03125f, 0.5f},
    {Ease::InQuint, 0.0009765625f, 0.03125f},
    {Ease::OutQuint, 0.7626953f, 0.96875f},
    {Ease::InOutQuint, 0.015625f, 0.5f},
    {Ease::InExpo, 0.0055243f, 0.03125f},
    {Ease::OutExpo, 0.8232233f, 0.96875f},
    {Ease::InOutExpo, 0.015625f, 0.5f},
    {Ease::InCirc, 0.0317542f, 0.1339746f},
    {Ease::OutCirc, 0.6614378f, 0.8660254f},
    {Ease::InOutCirc, 0.0669873f, 0.5f},
    {Ease::InElastic, -0.0055243f, -0.015625f},
    {Ease::OutElastic, 0.9116117f, 1.015625f},
    {Ease::InOutElastic, 0.0119694f, 0.5f},
    {Ease::InBack, -0.0641366f, -0.0876975f},
    {Ease::OutBack, 0.8174097f, 1.0876975f},
    {Ease::InOutBack, -0.0996818f, 0.5f},
    {Ease::InBounce, 0.0273438f, 0.234375f},
    {Ease::OutBounce, 0.4726563f, 0.765625f},
    {Ease::InOutBounce, 0.1171875f, 0.5f},
};

TEST(EaseTest, KnownValuesAtZeroQuarterHalfAndOne) {
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(EaseName(c.ease));
        EXPECT_NEAR(EvaluateEase(c.ease, 0.0f), 0.0f, 1e-6f);
        // The table's values are rounded to about seven decimals, hence the looser tolerance here
        // than at the ends.
        EXPECT_NEAR(EvaluateEase(c.ease, 0.25f), c.atQuarter, 1e-5f);
        EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(EvaluateEase(c.ease, 1.0f), 1.0f, 1e-6f);
    }
}

TEST(EaseTest, ProgressOutsideTheUnitRangeIsLimited) {
    for (const EaseCase& c : kCases) {
        SCOPED_TRACE(EaseName(c.ease));
        EXPECT_EQ(EvaluateEase(c.ease, -0.5f), EvaluateEase(c.ease, 0.0f));
        EXPECT_EQ(EvaluateEase(c.ease, 7.0f), EvaluateEase(c.ease, 1.0f));
        // NaN compares false with everything, so a clamp built from plain comparisons may let it
        // through; it has to count as progress 0.
        EXPECT_EQ(EvaluateEase(c.ease, NAN), EvaluateEase(c.ease, 0.0f));
    }
}

TEST(EaseTest, OutEasesMirrorInEases) {
    const std::pair<Ease, Ease> pairs[] = {
        {Ease::InSine, Ease::OutSine},     {Ease::InQuad, Ease::OutQuad},       {Ease::InCubic, Ease::OutCubic},
        {Ease::InQuart, Ease::OutQuart},   {Ease::InQuint, Ease::OutQuint},     {Ease::InExpo, Ease::OutExpo},
        {Ease::InCirc, Ease::OutCirc},     {Ease::InElastic, Ease::OutElastic}, {Ease::InBack, Ease::OutBack},
        {Ease::InBounce, Ease::OutBounce},
    };
    for (auto [in, out] : pairs) {
        SCOPED_TRACE(EaseName(in));
        // With t = 0.25, OutQuad gives 0.4375, which is 1 - InQuad(0.75) = 1 - 0.5625.
        for (float t = 0.0f; t <= 1.0f; t += 0.05f)
            EXPECT_NEAR(EvaluateEase(out, t), 1.0f - EvaluateEase(in, 1.0f - t), 1e-5f);
    }
}

TEST(EaseTest, NamesRoundTrip) {
    for (const EaseCase& c : kCases) EXPECT_EQ(EaseFromName(EaseName(c.ease)), c.ease) << EaseName(c.ease);
    EXPECT_EQ(EaseFromName("OutQuad"), Ease::OutQuad);
    // Names are case-sensitive, and an unknown one gives an empty optional instead of some default
    // ease.
    EXPECT_FALSE(EaseFromName("outquad").has_value());
    // This relies on InOutBounce being the last enumerator and on the values running from 0
    // without gaps: 31 rows now.
    EXPECT_EQ(std::size(kCases), static_cast<size_t>(Ease::InOutBounce) + 1) << "an ease is missing from the table";
}

}  // namespace
}  // namespace engine
