/*
 * Checks a value holder that remembers whether it changed since the last Confirm, and random draws
 * over the values an enumeration declares. Each enumeration gets a specialization of
 * util::EnumValues with its name and its values; EnumUtil draws from those, and the name ends up
 * in its error messages. Tests that need variety seed the engine's generator first, so that their
 * draws repeat from run to run.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "util/number/BufferedValue.h"
#include "util/number/EnumUtil.h"

namespace {

enum class Fruit { Apple = 0, Pear = 1, Plum = 2 };
// The only value is 3 and not 0, so that the zero answer after a failure cannot be mistaken for a
// drawn value.
enum class Lonely { Only = 3 };
enum class Empty {};

}  // namespace

// The anonymous namespace is closed before this point because a specialization has to be declared
// in a namespace that encloses util's template, and before the first use that would instantiate
// it.
template <>
struct util::EnumValues<Fruit> {
    static constexpr const char* name = "Fruit";
    static constexpr std::array values{Fruit::Apple, Fruit::Pear, Fruit::Plum};
};
template <>
struct util::EnumValues<Lonely> {
    static constexpr const char* name = "Lonely";
    static constexpr std::array values{Lonely::Only};
};
template <>
struct util::EnumValues<Empty> {
    static constexpr const char* name = "Empty";
    // Type and size are written out because they cannot be deduced from empty braces.
    static constexpr std::array<Empty, 0> values{};
};

namespace {

using util::BufferedValue;
using util::EnumUtil;

// ---- BufferedValue ----

TEST(BufferedValueTest, StartsChangedAndTracksRealChangesOnly) {
    BufferedValue<int> coins(5);
    EXPECT_TRUE(coins.IsChanged());
    EXPECT_EQ(coins.ToString(), "5, True");
    EXPECT_EQ(coins.Confirm(), 5);
    EXPECT_FALSE(coins.IsChanged());
    coins.SetValue(5);  // the same value
    EXPECT_FALSE(coins.IsChanged());
    EXPECT_EQ(coins.ToString(), "5, False");
    coins.SetValue(6);
    EXPECT_TRUE(coins.IsChanged());
    EXPECT_EQ(coins.Value(), 6);
}

TEST(BufferedValueTest, NotANumberEqualsItself) {
    BufferedValue<float> rate(std::nanf(""));
    rate.Confirm();
    // NaN compares unequal to itself, so a bare comparison would report a change on every such
    // SetValue.
    rate.SetValue(std::nanf(""));
    EXPECT_FALSE(rate.IsChanged());
    BufferedValue<std::string> name("a");
    name.Confirm();
    name.SetValue("b");
    EXPECT_EQ(name.ToString(), "b, True");
}

// ---- EnumUtil ----

TEST(EnumUtilTest, DrawsEveryDeclaredValue) {
    engine::Random::InitState(11);
    std::set<Fruit> seen;
    for (int i = 0; i < 200; ++i) seen.insert(EnumUtil::GetRandomValue<Fruit>());
    EXPECT_EQ(seen.size(), 3u);
}

TEST(EnumUtilTest, IgnoredValuesAreNeverAnswered) {
    engine::Random::InitState(5);
    for (int i = 0; i < 100; ++i) {
        EXPECT_NE(EnumUtil::GetRandomValueWithIgnoreValue(Fruit::Pear), Fruit::Pear);
        // A single draw hits Pear one time in three, so a call may need several. With a limit of
        // twenty draws it would still miss about 3 times in 10000, so the fixed seed matters over
        // a hundred rounds.
        EXPECT_EQ(EnumUtil::GetRandomValueWithIgnoreValues(std::vector<Fruit>{Fruit::Apple, Fruit::Plum}), Fruit::Pear);
    }
    std::set<Fruit> seen;
    for (int i = 0; i < 100; ++i) seen.insert(EnumUtil::GetRandomValueWithIgnoreValues(std::vector<Fruit>{}));
    EXPECT_EQ(seen.size(), 3u);
}

TEST(EnumUtilTest, GivingUpAfterTwentyDrawsIsAnErrorAndTheZeroValue) {
    engine::LogCapture log;
    // Each failing call logs one error and answers 0 cast to the enumeration, though Lonely
    // declares no such value.
    EXPECT_EQ(EnumUtil::GetRandomValueWithIgnoreValue(Lonely::Only), static_cast<Lonely>(0));
    EXPECT_EQ(EnumUtil::GetRandomValueWithIgnoreValues(std::vector<Lonely>{Lonely::Only}), static_cast<Lonely>(0));
    ASSERT_EQ(log.Count(engine::LogType::Error), 2u);
    EXPECT_EQ(log.entries()[0].condition, "[EnumUtil.GetRandomValue] 해당 enum 은 값이 하나도 없습니다. enum: Lonely");
    log.Clear();
    EXPECT_EQ(EnumUtil::GetRandomValue<Empty>(), static_cast<Empty>(0));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "enum: Empty"));
}

TEST(EnumUtilTest, ALonelyValueIsAlwaysDrawn) {
    engine::LogCapture log;
    EXPECT_EQ(EnumUtil::GetRandomValue<Lonely>(), Lonely::Only);
    EXPECT_TRUE(log.entries().empty());
}

}  // namespace
