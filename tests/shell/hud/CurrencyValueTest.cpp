#include <gtest/gtest.h>

#include "shell/hud/CurrencyValue.h"
#include "tests/CaseNames.h"

namespace shell::test {
namespace {

// Icons per gain with the default settings: 0.8 an icon per unit, at least 1, at most 30. The 32-bit
// display rounds the product, the big-integer one truncates its integer quotient.
struct IconCase {
    const char* name;
    long gain;
    int icons;
    int bigIcons;
};
const IconCase kIconCases[] = {
    {"GainOfOneFliesTheMinimum", 1, 1, 1},
    {"GainOfTwoRoundsUpOrTruncates", 2, 2, 1},
    {"GainOfTenFliesEight", 10, 8, 8},
    {"GainOfThirtySevenRoundsToTheMaximum", 37, 30, 29},
    {"GainOfThousandFliesTheMaximum", 1000, 30, 30},
};

class IconCountTest : public ::testing::TestWithParam<IconCase> {};

TEST_P(IconCountTest, ClampedToTheMinimumAndMaximum) {
    const IconCase& c = GetParam();
    EXPECT_EQ(Int32Currency::IconCount(static_cast<int>(c.gain), 0.8f, 1, 30), c.icons);
    EXPECT_EQ(BigIntegerCurrency::IconCount(mpz_class(c.gain), 0.8f, 1, 30), c.bigIcons);
}

INSTANTIATE_TEST_SUITE_P(Defaults, IconCountTest, ::testing::ValuesIn(kIconCases), tests::ByName());

TEST(IconCount, RoundingHalvesToEvenAndTheBigFormTruncatesItsFactor) {
    // 5 x 0.5 = 2.5 rounds to 2, 7 x 0.5 = 3.5 to 4.
    EXPECT_EQ(Int32Currency::IconCount(5, 0.5f, 0, 30), 2);
    EXPECT_EQ(Int32Currency::IconCount(7, 0.5f, 0, 30), 4);
    // The big form works in whole ten-thousandths: 7 x 5000 / 10000 = 3.
    EXPECT_EQ(BigIntegerCurrency::IconCount(7, 0.5f, 0, 30), 3);
    // A gain far beyond 64 bits still flies the maximum.
    EXPECT_EQ(BigIntegerCurrency::IconCount(mpz_class("1000000000000000000000000000000"), 0.8f, 1, 30), 30);
}

TEST(ShownValue, Int32SumsInSinglePrecisionRoundsHalvesToEvenAndStaysAboveZero) {
    using Gains = std::list<Int32Currency::Obtain>;
    EXPECT_EQ(Int32Currency::Shown(2, Gains{{0.5f, 10}}), 2);
    EXPECT_EQ(Int32Currency::Shown(3, Gains{{0.5f, 10}}), 4);
    EXPECT_EQ(Int32Currency::Shown(3, Gains{{0.25f, 10}, {0.25f, 10}}), 4);
    EXPECT_EQ(Int32Currency::Shown(-7, Gains{{2.0f, 10}}), 0);
}

TEST(ShownValue, BigIntegerCountsInExactTenThousandths) {
    const mpz_class huge("1000000000000000000000000000000");  // 10^30
    EXPECT_EQ(BigIntegerCurrency::CountedPart(huge, 0.125f, 0.25f), huge / 2);
    // 1/3 of the way: 3333 ten-thousandths, not a rounded float.
    EXPECT_EQ(BigIntegerCurrency::CountedPart(huge, 1.0f, 3.0f), huge * 3333 / 10000);
    using Gains = std::list<BigIntegerCurrency::Obtain>;
    EXPECT_EQ(BigIntegerCurrency::Shown(huge, Gains{{huge / 2, huge}}), huge * 3 / 2);
    EXPECT_EQ(BigIntegerCurrency::Shown(mpz_class(-5), Gains{}), 0);
    EXPECT_EQ(BigIntegerCurrency::ToString(huge * 3 / 2), "1500000000000000000000000000000");
}

TEST(PendingValue, Int32StaysInsideItsRangeInsteadOfWrapping) {
    using Gains = std::list<Int32Currency::Obtain>;
    const int max = std::numeric_limits<int>::max();
    EXPECT_EQ(Int32Currency::Pending(max - 5, Gains{{0.0f, 10}, {0.0f, 10}}), max);
    EXPECT_EQ(Int32Currency::Difference(std::numeric_limits<int>::min(), max), std::numeric_limits<int>::min());
}

}  // namespace
}  // namespace shell::test
