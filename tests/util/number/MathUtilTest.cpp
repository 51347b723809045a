/*
 * Pins the answers of MathUtil's static helpers with fixed inputs. The tests stand alone and share
 * nothing but the integer limits declared at the top. The integer Lerp cases form a table instead:
 * their results are computed while the suite is being registered, and one parameterized body only
 * compares the stored numbers. Many inputs sit on an edge, such as crossed bounds, a zero divisor,
 * NaN or the smallest integer, because callers see those answers as part of the contract.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "tests/CaseNames.h"
#include "util/number/MathUtil.h"

namespace {

using engine::Vector3;
using util::MathUtil;

constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t kLongMin = std::numeric_limits<std::int64_t>::min();

TEST(MathUtilTest, OddnessIsTheLowestBit) {
    // In C++ -3 % 2 is -1, so an oddness test that compares the remainder with 1 would fail here;
    // the lowest bit is set for negative odd numbers too.
    EXPECT_TRUE(MathUtil::IsOdd(std::int32_t{-3}));
    EXPECT_FALSE(MathUtil::IsOdd(std::int32_t{-4}));
    EXPECT_TRUE(MathUtil::IsOdd(std::uint32_t{7}));
    EXPECT_TRUE(MathUtil::IsOdd(std::int64_t{-1}));
    EXPECT_FALSE(MathUtil::IsOdd(std::uint64_t{0}));
}

TEST(MathUtilTest, ClampTestsTheMinimumFirst) {
    EXPECT_EQ(MathUtil::Clamp(std::int32_t{5}, 10, 0), 10);  // min wins when the bounds cross
    EXPECT_EQ(MathUtil::Clamp(std::int64_t{-5}, std::int64_t{0}, std::int64_t{3}), 0);
    EXPECT_EQ(MathUtil::Clamp(7.5, 0.0, 3.0), 3.0);
    EXPECT_EQ(MathUtil::Clamp01(-2.0), 0.0);
    EXPECT_EQ(MathUtil::Clamp01(0.25), 0.25);
}

// Both numbers are 64 bits wide so that results of 32-bit and 64-bit calls fit in one table.
struct LerpCase {
    const char* name;
    std::int64_t actual;
    std::int64_t expected;
};

class IntegerLerpTest : public ::testing::TestWithParam<LerpCase> {};
TEST_P(IntegerLerpTest, ClampsTAndTruncates) { EXPECT_EQ(GetParam().actual, GetParam().expected) << GetParam().name; }

// Halfway from 0 to -3 is -1.5, cut to -1 where flooring would give -2. From kIntMin to kIntMax
// the span is 4294967295, too wide for 32 bits; half of it added to -2147483648 gives -0.5, hence
// 0, while cutting the half before adding would give -1. As a double, the largest 64-bit value
// rounds up to 2^63, which no longer fits, so t = 1 must still answer the end exactly.
INSTANTIATE_TEST_SUITE_P(
    Table, IntegerLerpTest,
    ::testing::Values(
        LerpCase{"t above 1", MathUtil::Lerp(10, 20, 1.5f), 20}, LerpCase{"truncated", MathUtil::Lerp(0, 3, 0.5), 1},
        LerpCase{"toward zero", MathUtil::Lerp(0, -3, 0.5), -1}, LerpCase{"t below 0", MathUtil::Lerp(4, 9, -1.0f), 4},
        LerpCase{"no overflow", MathUtil::Lerp(kIntMin, kIntMax, 1.0f), kIntMax},
        LerpCase{"whole range middle", MathUtil::Lerp(kIntMin, kIntMax, 0.5), 0},
        LerpCase{"NaN keeps a", MathUtil::Lerp(5, 9, std::nan("")), 5},
        LerpCase{"long", MathUtil::Lerp(std::int64_t{0}, std::int64_t{1} << 40, 0.5), std::int64_t{1} << 39},
        LerpCase{"long at the top", MathUtil::Lerp(std::int64_t{0}, std::numeric_limits<std::int64_t>::max(), 1.0f),
                 std::numeric_limits<std::int64_t>::max()}),
    tests::ByName());

TEST(MathUtilTest, DoubleLerpRepeatAndPingPong) {
    EXPECT_DOUBLE_EQ(MathUtil::Lerp(1.0, 3.0, 0.25), 1.5);
    EXPECT_DOUBLE_EQ(MathUtil::Lerp(1.0, 3.0, 2.0), 3.0);
    EXPECT_DOUBLE_EQ(MathUtil::Repeat(7.5, 3.0), 1.5);
    // Wrapping goes by the floor: -0.5 / 3 floors to -1, and -0.5 + 3 is 2.5.
    EXPECT_DOUBLE_EQ(MathUtil::Repeat(-0.5, 3.0), 2.5);
    // The path runs up to 3 and back: 4 is one past the top, so 2, and 7 is one into the next
    // round trip of 6, so 1.
    EXPECT_DOUBLE_EQ(MathUtil::PingPong(4.0, 3.0), 2.0);
    EXPECT_DOUBLE_EQ(MathUtil::PingPong(7.0, 3.0), 1.0);
    EXPECT_EQ(MathUtil::Repeat(std::int32_t{8}, 3, false), 2);
    EXPECT_EQ(MathUtil::Repeat(std::int32_t{-1}, 3, false), 2);
    // With the flag true the integer goes back and forth like PingPong: 4 overshoots 3 by one and
    // answers 2, where plain wrapping would answer 1.
    EXPECT_EQ(MathUtil::Repeat(std::int32_t{4}, 3, true), 2);
    EXPECT_EQ(MathUtil::Repeat(std::int64_t{10}, std::int64_t{4}, true), 2);
    EXPECT_EQ(MathUtil::Repeat(std::int32_t{5}, 0, false), 0);  // no length: NaN, kept defined
}

TEST(MathUtilTest, IntegerDivRemHasAnswersForZeroAndMinusOne) {
    std::int32_t r = 0;
    // The quotient 0 with the dividend as remainder keeps quotient * divisor + remainder equal to
    // the dividend; the bare operator would be undefined here.
    EXPECT_EQ(MathUtil::DivRem(7, 0, r), 0);
    EXPECT_EQ(r, 7);
    EXPECT_EQ(MathUtil::DivRem(kIntMin, -1, r), kIntMin);  // negation wraps
    EXPECT_EQ(r, 0);
    EXPECT_EQ(MathUtil::DivRem(-7, 2, r), -3);  // truncating
    EXPECT_EQ(r, -1);
    std::int64_t rl = 0;
    EXPECT_EQ(MathUtil::DivRem(kLongMin, std::int64_t{-1}, rl), kLongMin);
    EXPECT_EQ(MathUtil::DivRem(std::int64_t{9}, std::int64_t{0}, rl), 0);
    EXPECT_EQ(rl, 9);
    std::uint32_t ru = 0;
    EXPECT_EQ(MathUtil::DivRem(std::uint32_t{7}, std::uint32_t{0}, ru), 0u);
    EXPECT_EQ(ru, 7u);
    std::uint64_t rul = 0;
    EXPECT_EQ(MathUtil::DivRem(std::uint64_t{17}, std::uint64_t{5}, rul), 3u);
    EXPECT_EQ(rul, 2u);
}

TEST(MathUtilTest, FloatingDivRemIsFloored) {
    double r = 0;
    // -3.5 floors to -4, which leaves -7 + 8 = 1, unlike the truncating integer overloads above.
    EXPECT_EQ(MathUtil::DivRem(-7.0, 2.0, r), -4.0);
    EXPECT_EQ(r, 1.0);
    float rf = 0;
    EXPECT_EQ(MathUtil::DivRem(7.5f, 2.0f, rf), 3.0f);
    EXPECT_EQ(rf, 1.5f);
}

TEST(MathUtilTest, GeometryHelpers) {
    EXPECT_FLOAT_EQ(MathUtil::SqrDistance(Vector3(1, 2, 3), Vector3(4, 6, 3)), 25.0f);
    // At t = 0.5 the three points weigh 1/4, 1/2 and 1/4, so x is 1 + 1 and y is half of 4.
    const Vector3 mid = MathUtil::Calc_Bezier(Vector3(0, 0, 0), Vector3(2, 4, 0), Vector3(4, 0, 0), 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 2.0f);
    EXPECT_FLOAT_EQ(mid.y, 2.0f);
    // At t = 2 the weights are 1, -4 and 4, so x is -8 + 16 = 8.
    const Vector3 beyond = MathUtil::Calc_Bezier(Vector3(0, 0, 0), Vector3(2, 4, 0), Vector3(4, 0, 0), 2.0f);
    EXPECT_FLOAT_EQ(beyond.x, 8.0f);  // not clamped
}

TEST(MathUtilTest, PercentBetweenTwoValues) {
    // Equal ends leave no span to divide by: a value below them answers 0 and one on them answers
    // 1.
    EXPECT_EQ(MathUtil::Calc_Percent_Between_A_and_B(5, 5, 4), 0.0f);
    EXPECT_EQ(MathUtil::Calc_Percent_Between_A_and_B(5, 5, 5), 1.0f);
    EXPECT_FLOAT_EQ(MathUtil::Calc_Percent_Between_A_and_B(2, 6, 3), 0.25f);
    EXPECT_EQ(MathUtil::Calc_Percent_Between_A_and_B(2, 6, 9), 1.0f);
    // The ends may be reversed: (3 - 6) / (2 - 6) is 0.75.
    EXPECT_FLOAT_EQ(MathUtil::Calc_Percent_Between_A_and_B(6, 2, 3), 0.75f);
    EXPECT_FLOAT_EQ(MathUtil::Lerp_Percent_Between_A_and_B(2, 6, 3, 100, 200), 125.0f);
}

TEST(MathUtilTest, PowIntWrapsIn32Bits) {
    EXPECT_EQ(MathUtil::PowInt(3, 0), 1);
    // A negative exponent answers 1, as exponent zero does.
    EXPECT_EQ(MathUtil::PowInt(3, -2), 1);
    EXPECT_EQ(MathUtil::PowInt(3, 4), 81);
    EXPECT_EQ(MathUtil::PowInt(-2, 3), -8);
    EXPECT_EQ(MathUtil::PowInt(2, 31), kIntMin);
    EXPECT_EQ(MathUtil::PowInt(2, 32), 0);
    EXPECT_EQ(MathUtil::PowInt(3, 20), static_cast<std::int32_t>(3486784401u));
    EXPECT_EQ(MathUtil::PowInt(3, 21), 1870418611);  // 3^21 mod 2^32
    EXPECT_EQ(MathUtil::PowInt(-1, kIntMax), -1);  // answered without two billion multiplications
}

TEST(MathUtilTest, Constants) {
    EXPECT_DOUBLE_EQ(MathUtil::TAU, 4 * MathUtil::PI_HALF);
    EXPECT_DOUBLE_EQ(MathUtil::PHI * MathUtil::PHI, MathUtil::PHI + 1);
    EXPECT_DOUBLE_EQ(MathUtil::SQRT2 * MathUtil::SQRT2, 2.0);
}

}  // namespace
