/*
 * Checks both directions between large integers and a short notation of up to three leading digits
 * and a letter unit. Tables of values cover writing and reading, further cases cover refused
 * texts, and a last one writes a number and reads it back. Reading signals failure by giving zero
 * and logging a warning, so the cases look at the log as well as the value: a zero alone does not
 * tell a failure from "0".
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "tests/CaseNames.h"
#include "util/number/BigIntegerUtil.h"

namespace {

using util::BigIntegerUtil;

// For values too long for an integer literal; the explicit base keeps a leading zero from being
// read as octal.
mpz_class Big(const char* digits) { return mpz_class(digits, 10); }

struct UnitCase {
    mpz_class value;
    std::string text;
};

class ToUnitStringTest : public ::testing::TestWithParam<UnitCase> {};

TEST_P(ToUnitStringTest, WritesThreeLeadingDigitsAndTheGroupLetters) {
    // Digits beyond the third are cut, not rounded: 1999 gives 1.99A and 999999 gives 999A.
    EXPECT_EQ(BigIntegerUtil::ToUnitString(GetParam().value), GetParam().text);
}

// The unit counts the groups of three digits behind the leading one to three: 12345 is 12 and one
// group, so A. Letters run on like spreadsheet columns, with no letter for zero: Z is 26, AA is
// 27, and ZZ is 26 * 26 + 26 = 702, which is 2106 zeros.
INSTANTIATE_TEST_SUITE_P(
    Table, ToUnitStringTest,
    ::testing::Values(UnitCase{0, "0"}, UnitCase{7, "7"}, UnitCase{999, "999"}, UnitCase{1000, "1.00A"},
                      UnitCase{1999, "1.99A"}, UnitCase{10000, "10.0A"}, UnitCase{12345, "12.3A"},
                      UnitCase{100000, "100A"}, UnitCase{123456, "123A"}, UnitCase{999999, "999A"},
                      UnitCase{1000000, "1.00B"}, UnitCase{1234567, "1.23B"},
                      UnitCase{Big("1000000000000000000000000000000"), "1.00J"},  // 10^30: ten groups
                      // 26 groups end at Z, the 27th is AA, 52 AZ, 53 BA.
                      UnitCase{Big(("1" + std::string(78, '0')).c_str()), "1.00Z"},
                      UnitCase{Big(("1" + std::string(81, '0')).c_str()), "1.00AA"},
                      UnitCase{Big(("45" + std::string(156, '0')).c_str()), "45.0AZ"},
                      UnitCase{Big(("789" + std::string(159, '0')).c_str()), "789BA"},
                      UnitCase{Big(("1" + std::string(2106, '0')).c_str()), "1.00ZZ"},   // 702 groups
                      UnitCase{Big(("1" + std::string(2109, '0')).c_str()), "1.00AAA"},  // 703 groups
                      UnitCase{-1234, "-1.2A"}),  // the sign takes a digit position
    [](const auto& info) { return "as_" + tests::Spelled(info.param.text); });

struct ParseCase {
    std::string text;
    mpz_class value;
};

class ParseUnitStringTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseUnitStringTest, ReadsTheNotationBack) {
    engine::LogCapture log;
    EXPECT_EQ(BigIntegerUtil::ParseFromUnitString(GetParam().text), GetParam().value) << GetParam().text;
    // Reading in silence is part of the result: the empty text, too, counts as a valid zero.
    EXPECT_TRUE(log.entries().empty()) << GetParam().text;
}

// The decimals are scaled by the unit: 1.5B is 1.5 * 10^6, and .123A is 0.123 * 1000 = 123.
INSTANTIATE_TEST_SUITE_P(Table, ParseUnitStringTest,
                         ::testing::Values(ParseCase{"", 0}, ParseCase{"0", 0}, ParseCase{"999", 999},
                                           ParseCase{"1.5B", 1500000}, ParseCase{"12A", 12000},
                                           ParseCase{"12.3A", 12300}, ParseCase{"1.00A", 1000},
                                           ParseCase{"1.23B", 1230000}, ParseCase{"123C", Big("123000000000")},
                                           ParseCase{".123A", 123},
                                           ParseCase{"1.00AA", Big(("1" + std::string(81, '0')).c_str())},
                                           // Decimals without a unit are cut, as the notation cuts.
                                           ParseCase{"1.5", 1}, ParseCase{".5", 0}),
                         [](const auto& info) { return "from_" + tests::Spelled(info.param.text); });

TEST(ParseUnitStringFailureTest, TextsOutsideTheNotationAreWarnedAboutAndGiveZero) {
    // These fail on their shape: four digits without a unit, a letter before a digit, a comma, a
    // minus sign, a space, a small letter.
    for (const std::string text : {"1234", "A1", "12,3A", "-5A", "1 A", "1e5"}) {
        // A fresh capture for each text, so the count of one belongs to that text alone.
        engine::LogCapture log;
        EXPECT_EQ(BigIntegerUtil::ParseFromUnitString(text), 0) << text;
        ASSERT_EQ(log.entries().size(), 1u) << text;
        EXPECT_EQ(log.entries()[0].type, engine::LogType::Warning);
        EXPECT_EQ(log.entries()[0].condition, "[ParseFromDigitString] Is Not Unit String!\n\nValue: " + text);
    }
    // These get past the check of the shape but hold no digit to read, which gives the other
    // message.
    for (const std::string text : {".", "..", ".A"}) {
        engine::LogCapture log;
        EXPECT_EQ(BigIntegerUtil::ParseFromUnitString(text), 0) << text;
        ASSERT_EQ(log.entries().size(), 1u) << text;
        EXPECT_EQ(log.entries()[0].condition, "[ParseFromDigitString] Failed to Parse!\n\nValue: " + text);
    }
}

TEST(ParseUnitStringFailureTest, ASuffixAskingForAnUnboundedNumberIsRefused) {
    engine::LogCapture log;
    EXPECT_EQ(BigIntegerUtil::ParseFromUnitString("1ZZZZZZZZZZZZZZZZZZZZ"), 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Is Not Unit String!"));
    // The largest suffix still read: a number of some three million digits.
    EXPECT_EQ(BigIntegerUtil::ParseFromUnitString("1BDWGN").get_str().size(), 1u + 3u * 1000000u);
    // One group more than the suffix above. BDWGN is 2 * 26^4 + 4 * 26^3 + 23 * 26^2 + 7 * 26 + 14
    // = 1000000 groups, the limit.
    EXPECT_EQ(BigIntegerUtil::ParseFromUnitString("1BDWGO"), 0);
}

TEST(UnitRoundTripTest, ReadingBackKeepsTheThreeLeadingDigits) {
    for (const char* digits : {"1234567", "98765", "1000", "555555555555", "31415926535897932384626"}) {
        const mpz_class value = Big(digits);
        const std::string text = BigIntegerUtil::ToUnitString(value);
        const mpz_class back = BigIntegerUtil::ParseFromUnitString(text);
        std::string expected = digits;
        // Builds the cut number as text: 1234567 is written as 1.23B and comes back as 1230000.
        // The length must survive as well, so a unit wrong by one group would fail.
        for (size_t i = 3; i < expected.size(); ++i) expected[i] = '0';
        EXPECT_EQ(back.get_str(), expected) << text;
    }
}

}  // namespace
