/*
 * Pins the numeric behaviour of Mathf's static functions: rounding, conversion to int, tolerant
 * comparison, interpolation, angle wrapping and damping. The damping tests feed SmoothDamp its own
 * returned position and the velocity it updates by reference, so the caller holds the state
 * between frames. Results that must be hit exactly use EXPECT_EQ, and the angle checks leave room
 * for float rounding.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/core/Mathf.h"

using engine::Mathf;

namespace {

TEST(Mathf, RoundSendsHalvesToEven) {
    struct Case {
        float value, expected;
    };
    // 2.4999998 and 2.5000002 are the floats next to 2.5, so they show that only exact halves go
    // to the even side. 8388609 is 2^23 + 1, where floats have no fraction bits left: adding 0.5
    // before flooring would give 8388610, yet the value must come back unchanged.
    for (Case c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{-2.5f, -2}, Case{-3.5f, -4}, Case{0.5f, 0}, Case{1.5f, 2},
                   Case{2.4999998f, 2}, Case{2.5000002f, 3}, Case{-0.4f, 0}, Case{8388609.0f, 8388609.0f}}) {
        EXPECT_EQ(Mathf::Round(c.value), c.expected) << c.value;
    }
    EXPECT_EQ(Mathf::RoundToInt(4.5f), 4);
    EXPECT_EQ(Mathf::RoundToInt(5.5f), 6);
}

TEST(Mathf, IntConversionsSaturateInsteadOfOverflowing) {
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    // Converting a float outside the int range is undefined in C++, so the limits have to be
    // applied before the cast. NaN has no nearest integer and gives 0.
    EXPECT_EQ(Mathf::CeilToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-1e20f), INT_MIN);
    EXPECT_EQ(Mathf::RoundToInt(NAN), 0);
}

TEST(Mathf, AbsOfTheMostNegativeIntIsDefined) {
    EXPECT_EQ(Mathf::Abs(-5), 5);
    // The positive counterpart of INT_MIN does not fit in an int, so the value comes back
    // unchanged. Callers can't assume that the result is non-negative.
    EXPECT_EQ(Mathf::Abs(INT_MIN), INT_MIN);
}

TEST(Mathf, SignOfZeroIsOne) {
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-3.0f), -1.0f);
}

TEST(Mathf, ApproximatelyUsesRelativeToleranceAndATinyFloor) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    // The tolerance grows with the operands: 0.5 in a million is 5e-7 relative and passes, 2 in a
    // million is 2e-6 and fails. Next to zero a relative tolerance shrinks to nothing, so a tiny
    // absolute floor lets 1e-44 pass but not 1e-30.
    EXPECT_TRUE(Mathf::Approximately(1000000.0f, 1000000.5f));
    EXPECT_FALSE(Mathf::Approximately(1000000.0f, 1000002.0f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-44f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
    EXPECT_TRUE(Mathf::Approximately(0.1f + 0.2f, 0.3f));
}

TEST(Mathf, InterpolationClampsOnlyWhereItSays) {
    EXPECT_EQ(Mathf::Lerp(10, 20, 1.5f), 20);
    EXPECT_EQ(Mathf::Lerp(10, 20, -1), 10);
    EXPECT_EQ(Mathf::LerpUnclamped(10, 20, 1.5f), 25);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 15), 0.5f);
    EXPECT_EQ(Mathf::InverseLerp(10, 20, 30), 1.0f);
    // Equal ends would divide by zero, so the result is fixed at 0.
    EXPECT_EQ(Mathf::InverseLerp(5, 5, 7), 0.0f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 0.5f), 5.0f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 2.0f), 10.0f);
    EXPECT_EQ(Mathf::Clamp(-3, 0, 5), 0);
    EXPECT_EQ(Mathf::Clamp(7.5f, 0.0f, 5.0f), 5.0f);
    EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_EQ(Mathf::MoveTowards(0, -10, 3), -3);
}

TEST(Mathf, AnglesWrapTheShortWay) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    // A half turn is equally short both ways; the positive one is chosen.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);
    // The result is not wrapped: 350 plus half of the 20 degree difference is 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(Mathf::Repeat(-30, 360), 330);
    EXPECT_FLOAT_EQ(Mathf::Repeat(725, 360), 5);
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    // PingPong with length 2 repeats every 4, so 5 falls on the same place as 1.
    EXPECT_FLOAT_EQ(Mathf::PingPong(5, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(1.5f, 2), 1.5f);
}

TEST(Mathf, SmoothDampConvergesWithoutOvershoot) {
    for (float target : {10.0f, -4.0f}) {
        float position = 0, velocity = 0;
        float previousDistance = std::fabs(target);
        for (int frame = 0; frame < 120; ++frame) {
            position = Mathf::SmoothDamp(position, target, velocity, 0.1f, Mathf::Infinity, 1.0f / 60.0f);
            // ASSERT ends the test at the first bad frame, since later frames build on its
            // position and velocity.
            ASSERT_LE(target > 0 ? position : -position, std::fabs(target)) << "overshot at frame " << frame;
            float distance = std::fabs(target - position);
            ASSERT_LE(distance, previousDistance) << "moved away at frame " << frame;
            previousDistance = distance;
        }
        EXPECT_NEAR(position, target, 1e-4f);
        EXPECT_NEAR(velocity, 0, 1e-3f);
    }
}

TEST(Mathf, SmoothDampHonoursMaxSpeed) {
    float position = 0, velocity = 0;
    for (int frame = 0; frame < 10; ++frame) {
        float before = position;
        // Ten frames at full speed cover only 1 unit of the 100, so the speed limit stays the
        // deciding factor.
        position = Mathf::SmoothDamp(position, 100, velocity, 0.1f, 5.0f, 0.02f);
        EXPECT_LE(position - before, 5.0f * 0.02f + 1e-5f);
    }
}

TEST(Mathf, SmoothDampLandsOnTargetWhenAStepWouldOvershoot) {
    float velocity = 50;  // moving fast toward a target just ahead
    // A speed of 50 over 0.1 seconds would carry far past the target. The position snaps to it and
    // the velocity is cleared, so the next call starts at rest.
    float position = Mathf::SmoothDamp(0, 0.1f, velocity, 0.1f, Mathf::Infinity, 0.1f);
    EXPECT_EQ(position, 0.1f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(Mathf, SmoothDampAtRestWithZeroFrameTimeStaysFinite) {
    // A paused frame (time scale 0) at the target must not turn the velocity into NaN.
    float velocity = 0;
    float position = Mathf::SmoothDamp(3, 3, velocity, 0.1f, Mathf::Infinity, 0.0f);
    EXPECT_EQ(position, 3.0f);
    EXPECT_EQ(velocity, 0.0f);
    // Reuses the velocity of the paused frame, so a NaN left there would spread into this
    // position.
    position = Mathf::SmoothDamp(position, 3, velocity, 0.1f, Mathf::Infinity, 0.02f);
    EXPECT_EQ(position, 3.0f);
}

}  // namespace
