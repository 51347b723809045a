/*
 * Tests random numbers drawn from RandomSource objects, which hold their own state, and from the
 * static Random stream shared by its callers. Seeds and saved states make sequences repeat, so
 * whole draws can be compared and chosen states can force the extreme values. Each draw moves the
 * state on, so the order of the calls is part of what is tested.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

#include "engine/core/Random.h"

using engine::Random;
using engine::RandomSource;

namespace {

std::vector<std::uint32_t> Draw(RandomSource& source, int count) {
    std::vector<std::uint32_t> out;
    for (int i = 0; i < count; ++i) out.push_back(source.NextUInt());
    return out;
}

TEST(Random, SameSeedGivesTheSameSequence) {
    RandomSource a(1234), b(1234), c(1235);
    std::vector<std::uint32_t> first = Draw(a, 50);
    EXPECT_EQ(first, Draw(b, 50));
    EXPECT_NE(first, Draw(c, 50));
    // The source has already moved 50 draws on, so a match means that seeding again fully rewinds
    // it.
    a.InitState(1234);
    EXPECT_EQ(Draw(a, 50), first);
}

TEST(Random, SeedingFillsTheStateWithTheClassicRecurrence) {
    // The seed -1 becomes 0xFFFFFFFF as an unsigned word. The recurrence wraps modulo 2^32, so the
    // second word is 2482534044.
    RandomSource source(-1);
    RandomSource::State s = source.state();
    EXPECT_EQ(s.s0, 0xFFFFFFFFu);
    EXPECT_EQ(s.s1, s.s0 * 1812433253u + 1u);
    EXPECT_EQ(s.s2, s.s1 * 1812433253u + 1u);
    EXPECT_EQ(s.s3, s.s2 * 1812433253u + 1u);
}

TEST(Random, StateCanBeSavedAndRestored) {
    RandomSource source(7);
    source.NextUInt();
    RandomSource::State saved = source.state();
    std::vector<std::uint32_t> next = Draw(source, 10);
    source.SetState(saved);
    EXPECT_EQ(Draw(source, 10), next);
    source.SetState(RandomSource::State{});  // all zero would stick at zero
    EXPECT_NE(source.NextUInt(), 0u);
}

TEST(Random, SharedStreamIsSeedable) {
    Random::InitState(99);
    float a = Random::value();
    int b = Random::Range(0, 1000);
    // After seeding again the calls must come in the same order, as value() and Range() draw from
    // one stream.
    Random::InitState(99);
    EXPECT_EQ(Random::value(), a);
    EXPECT_EQ(Random::Range(0, 1000), b);
}

TEST(Random, IntegerRangeExcludesTheUpperBoundAndReachesEveryValue) {
    RandomSource source(42);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        int v = source.Range(-3, 7);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 7);
        seen.insert(v);
    }
    // The values -3 to 6 are ten. With about 2000 draws for each, a missing one points to the
    // range and not to chance.
    EXPECT_EQ(seen.size(), 10u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(source.Range(0, 1), 0);
}

TEST(Random, IntegerRangeEdgeCases) {
    RandomSource source(5);
    EXPECT_EQ(source.Range(5, 5), 5);
    // With reversed bounds the first one is returned.
    EXPECT_EQ(source.Range(7, 3), 7);
    // The span is 2^32 - 1, too large for an int, so it has to be computed in a wider or unsigned
    // type.
    for (int i = 0; i < 100; ++i) source.Range(INT_MIN, INT_MAX);  // no overflow in the span
    int v = source.Range(INT_MAX - 1, INT_MAX);
    EXPECT_EQ(v, INT_MAX - 1);
}

TEST(Random, FloatsIncludeBothBounds) {
    // States whose next output has all 23 value bits clear, or all set.
    RandomSource source;
    source.SetState({0, 1, 1, 0});
    EXPECT_EQ(source.value(), 0.0f);
    // 0x7FFFF0 has bits 4 to 22 set; xored with itself shifted right by 19 it becomes 0x7FFFFF,
    // all 23 bits.
    source.SetState({0, 1, 1, 0x7FFFF0});
    EXPECT_EQ(source.value(), 1.0f);
    // The draw above changed the state, so it is set again before each forced value.
    source.SetState({0, 1, 1, 0});
    EXPECT_EQ(source.Range(2.0f, 5.0f), 2.0f);
    source.SetState({0, 1, 1, 0x7FFFF0});
    EXPECT_EQ(source.Range(2.0f, 5.0f), 5.0f);

    source.InitState(3);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        float f = source.Range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f);
        sum += source.value();
    }
    // The mean of 20000 uniform draws has a standard error of about 0.002, so 0.01 leaves roughly
    // five of them.
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

TEST(Random, GeometricDrawsStayInTheirShapes) {
    RandomSource source(11);
    for (int i = 0; i < 2000; ++i) {
        // The small extra covers rounding in the magnitude of points on the rim.
        ASSERT_LE(source.insideUnitCircle().magnitude(), 1.0f + 1e-6f);
        ASSERT_LE(source.insideUnitSphere().magnitude(), 1.0f + 1e-6f);
        ASSERT_NEAR(source.onUnitSphere().magnitude(), 1.0f, 1e-5f);
        engine::Quaternion q = source.rotation();
        ASSERT_NEAR(engine::Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
}

}  // namespace
