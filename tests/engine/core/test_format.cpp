/*
 * Pins down number and text formatting with tables of value, format and expected string.
 * FormatNumber and FormatInt are tested first, for custom patterns such as "0.00" and for standard
 * ones such as "F2" or "D3". Format is tested next: it fills numbered items in a pattern, with
 * optional alignment and a format for each item. The last table and the exception tests cover bad
 * input, which must throw std::invalid_argument with a message that quotes the format or pattern.
 * Each table feeds one parameterised test, so a new rule usually needs just a new row.
 */
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/Format.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "tests/CaseNames.h"

using engine::Format;
using engine::FormatInt;
using engine::FormatNumber;

namespace {

// One row for the floating-point tables, which share the test below.
struct DoubleCase {
    double value;
    const char* format;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DoubleCase. Without it, a failing row would be shown as raw bytes.
void PrintTo(const DoubleCase& c, std::ostream* os) { *os << c.value << " \"" << c.format << "\""; }

// "minus_1_dot_5_as_00_dot_00": the value and the format, for number and integer cases alike.
template <class Case>
std::string ValueAndFormat(const testing::TestParamInfo<Case>& info) {
    // GoogleTest needs a unique name for each row of an instantiation, so a table cannot hold the
    // same value and format twice.
    return tests::Spelled(info.param.value) + "_as_" + tests::Spelled(info.param.format);
}

class DoubleFormat : public testing::TestWithParam<DoubleCase> {};

TEST_P(DoubleFormat, MatchesInvariantCulture) {
    const auto& c = GetParam();
    EXPECT_EQ(FormatNumber(c.value, c.format), c.expected) << c.value << " with \"" << c.format << "\"";
}

// Worked rows: "#,##0,," groups with its first comma and divides by a million with the last two,
// so 1234567890 becomes 1234.56789 and prints as 1,235. 12345 in "0.00E+00" is 1.2345 times 10^4,
// cut to 1.23E+04. The section is chosen after rounding: 0.001 in "0.0;-0.0;nil" rounds to zero
// and takes the third one. In "\\#0" the backslash makes # a literal character.
INSTANTIATE_TEST_SUITE_P(
    Custom, DoubleFormat,
    testing::Values(DoubleCase{3.14159, "0.00", "3.14"}, DoubleCase{1.5, "0.00", "1.50"},
                    DoubleCase{1234567.891, "#,###.##", "1,234,567.89"},
                    // Halves round away from zero on the decimal digits, not to even.
                    DoubleCase{2.5, "0", "3"}, DoubleCase{3.5, "0", "4"}, DoubleCase{-2.5, "0", "-3"},
                    DoubleCase{0.5, "0", "1"}, DoubleCase{2.25, "0.#", "2.3"}, DoubleCase{9.995, "0.00", "10.00"},
                    // No forced digits: zero vanishes, a fraction loses its leading zero.
                    DoubleCase{0.0, "#,###.##", ""}, DoubleCase{0.5, "#,###.##", ".5"}, DoubleCase{2.0, "0.#", "2"},
                    DoubleCase{0.0, "0.00", "0.00"}, DoubleCase{-1.5, "00.00", "-01.50"},
                    DoubleCase{-1234.5, "#,##0.0", "-1,234.5"}, DoubleCase{999.999, "#,##0.00", "1,000.00"},
                    // Commas before the point scale by 1000; elsewhere they group.
                    DoubleCase{1234567.0, "0,", "1235"}, DoubleCase{1234567890.0, "#,##0,,", "1,235"},
                    DoubleCase{1234.0, "0,0", "1,234"}, DoubleCase{0.25, "0%", "25%"},
                    DoubleCase{0.1234, "0.0%", "12.3%"}, DoubleCase{12345.0, "0.00E+00", "1.23E+04"},
                    DoubleCase{0.00012, "0.0e0", "1.2e-4"}, DoubleCase{3.0, "0 'items'", "3 items"},
                    DoubleCase{5.0, "\\#0", "#5"}, DoubleCase{7.0, "[0]", "[7]"},
                    // Sections: positive; negative (no sign added); zero.
                    DoubleCase{-5.0, "0;(0);zero", "(5)"}, DoubleCase{0.0, "0;(0);zero", "zero"},
                    DoubleCase{5.0, "0;(0);zero", "5"}, DoubleCase{0.001, "0.0;-0.0;nil", "nil"},
                    // A negative value that rounds to zero loses its sign; it never prints a lone "-".
                    DoubleCase{-0.001, "0.00", "0.00"}, DoubleCase{-0.0, "0.0", "0.0"}, DoubleCase{-0.001, "#.##", ""},
                    DoubleCase{-0.5, "0.0", "-0.5"}),
    ValueAndFormat<DoubleCase>);

INSTANTIATE_TEST_SUITE_P(
    Standard, DoubleFormat,
    testing::Values(DoubleCase{1.005, "F2", "1.00"},  // exact value 1.00499999999999989...
                    DoubleCase{0.125, "F2", "0.13"}, DoubleCase{2.5, "F0", "3"}, DoubleCase{-0.5, "F0", "-1"}, DoubleCase{3.14159, "F", "3.14"},
                    DoubleCase{-0.001, "F2", "0.00"}, DoubleCase{1234567.891, "N2", "1,234,567.89"},
                    DoubleCase{1234.5, "N0", "1,235"}, DoubleCase{-1234.0, "N0", "-1,234"},
                    DoubleCase{0.5, "N", "0.50"}, DoubleCase{12345.678, "E2", "1.23E+004"},
                    DoubleCase{0.0, "E", "0.000000E+000"}, DoubleCase{1234.5, "G3", "1.23E+03"},
                    DoubleCase{1234.5, "G5", "1234.5"},
                    // Shortest round trip; scientific from 1E+15 and below 1E-04.
                    DoubleCase{0.1, "", "0.1"}, DoubleCase{2.0, "G", "2"}, DoubleCase{1e30, "", "1E+30"},
                    DoubleCase{1e15, "", "1E+15"}, DoubleCase{123456789012345.0, "", "123456789012345"},
                    DoubleCase{1e-5, "", "1E-05"}, DoubleCase{0.0001, "", "0.0001"},
                    DoubleCase{0.1 + 0.2, "R", "0.30000000000000004"}, DoubleCase{-0.0, "", "0"},
                    DoubleCase{-12.5, "", "-12.5"}, DoubleCase{1.5e-7, "g", "1.5e-07"},
                    DoubleCase{std::numeric_limits<double>::quiet_NaN(), "0.00", "NaN"},
                    DoubleCase{std::numeric_limits<double>::infinity(), "", "Infinity"},
                    DoubleCase{-std::numeric_limits<double>::infinity(), "N2", "-Infinity"}),
    ValueAndFormat<DoubleCase>);

TEST(FormatNumber, HugeValueGetsEveryIntegerDigit) {
    // 1e20 is exact as a double but larger than any 64-bit integer, so the digits cannot come from
    // a conversion to long long.
    EXPECT_EQ(FormatNumber(1e20, "0"), "100000000000000000000");
    EXPECT_EQ(FormatNumber(1e20, "#,##0"), "100,000,000,000,000,000,000");
    EXPECT_EQ(FormatNumber(1e20, "F0"), "100000000000000000000");
}

// A float is formatted as a float: 7 significant digits before custom rounding, so its nearest
// decimal decides, not the binary tail that a double would see.
TEST(FormatNumber, FloatUsesItsOwnPrecision) {
    // As a float the value has the digits 2.675 and rounds up. Widened to double it is about
    // 2.67499995, so the next line rounds down.
    EXPECT_EQ(FormatNumber(2.675f, "0.00"), "2.68");
    EXPECT_EQ(FormatNumber(static_cast<double>(2.675f), "0.00"), "2.67");
    EXPECT_EQ(FormatNumber(1500 / 1000.0f, "0.00"), "1.50");
    EXPECT_EQ(FormatNumber(12345 / 1000.0f, "0.00"), "12.35");
    EXPECT_EQ(FormatNumber(0.1f, ""), "0.1");
    // An empty format gives the shortest text that reads back as the same float, which can take
    // more than 7 digits.
    EXPECT_EQ(FormatNumber(1.0f / 3.0f, ""), "0.33333334");
    // Both values have eight integer digits. 1e7 has one significant digit and goes scientific;
    // 12345678 needs all eight and stays in plain notation.
    EXPECT_EQ(FormatNumber(1e7f, ""), "1E+07");
    EXPECT_EQ(FormatNumber(12345678.0f, ""), "12345678");
    EXPECT_EQ(FormatNumber(4.01f, "F2"), "4.01");
}

// The integer counterpart of DoubleCase, kept apart so that values beyond the 53 bits of a double
// stay exact.
struct IntCase {
    long long value;
    const char* format;
    const char* expected;
};

void PrintTo(const IntCase& c, std::ostream* os) { *os << c.value << " \"" << c.format << "\""; }

class IntFormat : public testing::TestWithParam<IntCase> {};

// Calls FormatInt directly, so the value stays an integer even for formats with decimals such as
// "0.00".
TEST_P(IntFormat, MatchesInvariantCulture) {
    const auto& c = GetParam();
    EXPECT_EQ(FormatInt(c.value, c.format), c.expected) << c.value << " with \"" << c.format << "\"";
}

// The number in D3 is a minimum of digits and does not count the sign: -7 gives -007, while 1234
// keeps all four. X shows a negative value as 64-bit two's complement, so -1 is sixteen Fs.
// LLONG_MIN has no positive counterpart in long long, so an implementation that simply negates the
// value would overflow.
INSTANTIATE_TEST_SUITE_P(
    All, IntFormat,
    testing::Values(IntCase{7, "D3", "007"}, IntCase{1234, "D3", "1234"}, IntCase{-7, "D3", "-007"},
                    IntCase{0, "D", "0"}, IntCase{5, "00", "05"}, IntCase{1234, "000", "1234"},
                    IntCase{7, "0.00", "7.00"}, IntCase{1234567, "#,##0", "1,234,567"}, IntCase{0, "#,##0", "0"},
                    IntCase{-1234, "#,##0", "-1,234"}, IntCase{0, "#", ""}, IntCase{1000, "0", "1000"},
                    IntCase{1234, "N0", "1,234"}, IntCase{5, "F2", "5.00"}, IntCase{-42, "", "-42"},
                    IntCase{1000, "G", "1000"}, IntCase{12345, "G2", "1.2E+04"}, IntCase{255, "X", "FF"},
                    IntCase{255, "x4", "00ff"}, IntCase{-1, "X", "FFFFFFFFFFFFFFFF"},
                    IntCase{LLONG_MIN, "D", "-9223372036854775808"},
                    IntCase{LLONG_MIN, "#,##0", "-9,223,372,036,854,775,808"}),
    ValueAndFormat<IntCase>);

TEST(FormatNumber, IntegralOverloadsKeepTheirKind) {
    EXPECT_EQ(FormatNumber(5, "00"), "05");
    // The largest unsigned 64-bit value fits neither long long nor, exactly, a double, so the
    // unsigned overload must keep its own type.
    EXPECT_EQ(FormatNumber(18446744073709551615ull, "N0"), "18,446,744,073,709,551,615");
}

TEST(FormatNumber, InapplicableFormatsThrowNamingTheFormat) {
    // D and X are refused here because the value is a double; both work for integers in the table
    // above. P2 and Q are refused too.
    for (const char* format : {"D3", "X", "P2", "Q"}) {
        try {
            FormatNumber(1.5, format);
            ADD_FAILURE() << format << " did not throw";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(format), std::string::npos) << error.what();
        }
    }
    // F2 is accepted for integers, so it is the precision of 1000 that has to be refused.
    EXPECT_THROW(FormatInt(1, "F1000"), std::invalid_argument);
}

// Rows carry their own names because patterns repeat: "{0:0.00}" appears with a number, a negative
// number and a text.
struct CompositeCase {
    const char* name;
    const char* pattern;
    std::vector<engine::FormatArg> args;
    const char* expected;
};

void PrintTo(const CompositeCase& c, std::ostream* os) { *os << "\"" << c.pattern << "\""; }

class CompositeFormat : public testing::TestWithParam<CompositeCase> {};

// Passes the arguments as one vector; the variadic form has its own test below.
TEST_P(CompositeFormat, FillsItems) {
    const auto& c = GetParam();
    EXPECT_EQ(Format(c.pattern, c.args), c.expected) << c.pattern;
}

// Alignment is a minimum width: positive pads on the left, negative on the right, and longer text
// is kept whole. It counts characters, not bytes, so one Korean letter in width 3 gets two spaces.
// In "{0, 4 :0.0}" the spaces around the width are ignored, and 1.25 becomes 1.3 and is padded to
// four. In "{{{0}}}" the outer pairs are escaped braces around one item, giving {7}. A number
// format on a text argument has no effect.
INSTANTIATE_TEST_SUITE_P(
    All, CompositeFormat,
    testing::Values(
        CompositeCase{"FixedTwoDecimals", "{0:0.00}", {3.14159}, "3.14"},
        CompositeCase{"LeadingZero", "{0:00}", {5}, "05"},
        CompositeCase{"StandardD3", "{0:D3}", {7}, "007"},
        CompositeCase{"GroupedThousands", "{0:#,###.##}", {1234567.891}, "1,234,567.89"},
        CompositeCase{"GroupedZeroIsEmpty", "{0:#,###.##}", {0.0}, ""},
        CompositeCase{"HalfRoundsUp", "{0:0}", {2.5}, "3"},
        CompositeCase{"TwoTexts", "{0}_{1}", {"a", "b"}, "a_b"},
        CompositeCase{"TextAndInt", "{0}_{1}", {"level", 3}, "level_3"},
        CompositeCase{"TextAroundAnItem", "Day{0:00}", {1}, "Day01"},
        CompositeCase{"TwoFormattedItems", "Theme{0:00}-Step{1:00}", {2, 5}, "Theme02-Step05"},
        CompositeCase{"ThreeItems", "{0}:{1}:{2}", {"Tutorial", "Level01", "Start"}, "Tutorial:Level01:Start"},
        CompositeCase{"Float", "{0} FPS", {59.5f}, "59.5 FPS"},
        CompositeCase{"NegativeInt", "{0}", {-3}, "-3"},
        CompositeCase{"Zero", "{0}", {0}, "0"},
        CompositeCase{"NegativeRoundsAwayFromZero", "{0:0.00}", {-2.345}, "-2.35"},
        CompositeCase{"RightAligned", "{0,5}|", {42}, "   42|"},
        CompositeCase{"LeftAligned", "{0,-5}|", {42}, "42   |"},
        CompositeCase{"AlignmentAndFormatWithSpaces", "{0, 4 :0.0}", {1.25}, " 1.3"},
        CompositeCase{"TooLongForTheAlignment", "{0,2}", {"long"}, "long"},
        CompositeCase{"AlignsNonAscii", "{0,3}", {"가"}, "  가"},
        CompositeCase{"EscapedBraces", "{{{0}}}", {7}, "{7}"},
        CompositeCase{"ItemsOutOfOrderAndRepeated", "{1}{0}{1}", {"a", "b"}, "bab"},
        CompositeCase{"Bool", "{0}, {1}", {12, true}, "12, True"},
        CompositeCase{"FormatIgnoredForText", "{0:0.00}", {"text"}, "text"},
        CompositeCase{"NoItems", "no items", {}, "no items"},
        CompositeCase{"FiveItems", "{0} : {1} greater than {2}({3}/{4})", {"Resize", "capacity", "Limit", 12, 10},
                      "Resize : capacity greater than Limit(12/10)"}),
    tests::ByName());

TEST(Format, VariadicFormUsesTheSameRules) {
    EXPECT_EQ(Format("[{0}] Nested event dispatching {1} --> delaying: {2}", "KEvent", 42, 0),
              "[KEvent] Nested event dispatching 42 --> delaying: 0");
    EXPECT_EQ(Format("SFX_{0:00}", 3), "SFX_03");
    EXPECT_EQ(Format("{0}", std::string("owned")), "owned");
}

TEST(Format, ObjectsPrintThroughToString) {
    // Without a format the components get two decimals. The F1 of the next line is passed on to
    // all three components.
    EXPECT_EQ(Format("pos: {0}", engine::Vector2(4.01f, 0.0f)), "pos: (4.01, 0.00)");
    EXPECT_EQ(Format("{0:F1}", engine::Vector3(1, 2, 3)), "(1.0, 2.0, 3.0)");
}

TEST(Format, BadPatternsThrowQuotingThePattern) {
    struct Bad {
        const char* pattern;
        const char* reason;
    };
    // One argument is supplied, so index 1 is out of range while index 0 is valid. In "{0:a{b}"
    // the fault is an opening brace inside the item's format. D3 is a valid format, but the
    // argument is the double 1.5, so the error comes from number formatting and must still quote
    // the whole pattern.
    for (const Bad& bad : {Bad{"{1}", "out of range"}, Bad{"value {0", "unclosed"}, Bad{"a } b", "unmatched '}'"},
                           Bad{"{x}", "argument index"}, Bad{"{0,}", "alignment"}, Bad{"{0:a{b}", "'{'"},
                           Bad{"{0 x}", "unexpected"}, Bad{"{-1}", "argument index"}, Bad{"{0:D3}", "integers only"}}) {
        try {
            Format(bad.pattern, std::vector<engine::FormatArg>{1.5});
            // Does not stop the loop, so the other patterns are still tried.
            ADD_FAILURE() << bad.pattern << " did not throw";
        } catch (const std::invalid_argument& error) {
            std::string message = error.what();
            // The pattern is expected in double quotes, so a message that names just the faulty
            // item does not pass.
            EXPECT_NE(message.find(std::string("\"") + bad.pattern + "\""), std::string::npos) << message;
            EXPECT_NE(message.find(bad.reason), std::string::npos) << message;
        }
    }
}

}  // namespace
