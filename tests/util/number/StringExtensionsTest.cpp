/*
 * Checks text helpers whose strings are UTF-8 outside but are encoded, escaped, counted and cut in
 * UTF-16 units, and then helpers that read and write objects through their field lists. Three of
 * the text helpers run over tables of TextCase rows. In the second half, Stats hands its members
 * to a visitor by name; the same list drives the text dump, the JSON encoding and the decoding
 * back. LogCapture objects collect what decoding reports, since a member it cannot use is logged
 * and not thrown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "tests/CaseNames.h"
#include "util/number/StringExtensions.h"

namespace {

using util::StringExtensions;

// One row of the Base64, escape and class-name tables; InputName builds the test's name from the
// input, so inputs within a table have to differ.
struct TextCase {
    std::string input;
    std::string expected;
};

// Cases named by their input.
std::string InputName(const ::testing::TestParamInfo<TextCase>& info) { return tests::Spelled(info.param.input); }

// ---- digests and Base64 ----

TEST(StringExtensionsTest, Md5SumOfTheUtf8Bytes) {
    EXPECT_EQ(StringExtensions::Md5Sum(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(StringExtensions::Md5Sum("The quick brown fox jumps over the lazy dog"),
              "9e107d9d372bb6826bd81d3542a419d6");
    // The digest is over the nine UTF-8 bytes of the three syllables, not over their UTF-16 units
    // as in Base64 below.
    EXPECT_EQ(StringExtensions::Md5Sum("가나다"), "8f8c42cf00dc33588b6b53b38337ad6a");
}

class Base64Test : public ::testing::TestWithParam<TextCase> {};

// Each row is checked in both directions, so the table holds only text that survives the round
// trip.
TEST_P(Base64Test, EncodesTheUtf16LittleEndianBytesAndDecodesBack) {
    EXPECT_EQ(StringExtensions::EncodeToBase64(GetParam().input), GetParam().expected);
    EXPECT_EQ(StringExtensions::DecodeFromBase64(GetParam().expected), GetParam().input);
}

// "A" is the unit 0x0041, stored low byte first as 41 00, which gives "QQA=". The last row is
// three units, as the emoji takes two, so its six bytes need no padding.
INSTANTIATE_TEST_SUITE_P(Table, Base64Test,
                         ::testing::Values(TextCase{"", ""}, TextCase{"A", "QQA="}, TextCase{"안녕", "SMVVsQ=="},
                                           TextCase{"a\U0001F600", "YQA92ADe"}),
                         InputName);

TEST(StringExtensionsTest, DecodingRefusesWhatIsNotBase64) {
    // In order: a length that is not a multiple of four, a character outside the alphabet, padding
    // before data, too much padding, and padding with no data.
    for (const char* bad : {"QQA", "QQ!=", "Q=QA", "QQA===", "===="}) {
        EXPECT_THROW(StringExtensions::DecodeFromBase64(bad), std::invalid_argument) << bad;
    }
    EXPECT_EQ(StringExtensions::DecodeFromBase64(" QQ\nA= "), "A");  // whitespace is skipped
    // Well-formed Base64 whose bytes are not whole UTF-16 text is repaired and not refused: the
    // single byte 41, and then the lone unit 0xD83D, each become U+FFFD, written here as its three
    // UTF-8 bytes.
    EXPECT_EQ(StringExtensions::DecodeFromBase64("QQ=="), "\xEF\xBF\xBD");  // half a unit
    EXPECT_EQ(StringExtensions::DecodeFromBase64("Pdg="), "\xEF\xBF\xBD");  // a lone surrogate
}

// ---- character conversions ----

class Utf8EscapeTest : public ::testing::TestWithParam<TextCase> {};
TEST_P(Utf8EscapeTest, EscapesEveryUnitOutsidePrintableAscii) {
    EXPECT_EQ(StringExtensions::UTF8(GetParam().input), GetParam().expected);
}
// Space and tilde are the ends of the range left as it is; newline and 0x7F fall outside it.
// Escapes have four lowercase hex digits, so the emoji needs two of them, one for each half of its
// surrogate pair.
INSTANTIATE_TEST_SUITE_P(Table, Utf8EscapeTest,
                         ::testing::Values(TextCase{"plain ~text!", "plain ~text!"}, TextCase{"é가", "\\u00e9\\uac00"},
                                           TextCase{"a\nb\x7f", "a\\u000ab\\u007f"},
                                           TextCase{"\U0001F600", "\\ud83d\\ude00"}),
                         InputName);

class ClassStringTest : public ::testing::TestWithParam<TextCase> {};
TEST_P(ClassStringTest, TurnsSnakeCaseIntoPascalCase) {
    EXPECT_EQ(StringExtensions::ConvertClassString(GetParam().input), GetParam().expected);
}
// Underscores are dropped wherever they stand, doubled or at the ends, and the character after one
// is raised. Digits and Hangul have no upper case and stay, and a capital already there is kept.
INSTANTIATE_TEST_SUITE_P(Table, ClassStringTest,
                         ::testing::Values(TextCase{"move_speed", "MoveSpeed"}, TextCase{"", ""}, TextCase{"hp", "Hp"},
                                           TextCase{"_a__b_", "AB"}, TextCase{"x_1_y", "X1Y"},
                                           TextCase{"already_Pascal", "AlreadyPascal"}, TextCase{"가_나", "가나"}),
                         InputName);

TEST(StringExtensionsTest, ShortCountsUtf16Units) {
    // The default limit is seven units and the dots come on top of it: "elephant" has eight units
    // and is cut to seven plus dots, while "giraffe" has exactly seven and stays whole.
    EXPECT_EQ(StringExtensions::Short("elephant"), "elephan...");
    EXPECT_EQ(StringExtensions::Short("giraffe"), "giraffe");
    // Each syllable is one unit though it takes three bytes in UTF-8, so counting bytes would cut
    // far too early.
    EXPECT_EQ(StringExtensions::Short("가나다라마바사아"), "가나다라마바사...");
    EXPECT_EQ(StringExtensions::Short("abcdef", 3), "abc...");
    EXPECT_EQ(StringExtensions::Short("abc", 0), "...");
    // The 7th unit would be the first half of a pair: the cut moves before the pair.
    EXPECT_EQ(StringExtensions::Short("abcdef\U0001F600xyz"), "abcdef...");
    // Five letters and the pair make exactly seven units, so the emoji stays.
    EXPECT_EQ(StringExtensions::Short("abcde\U0001F600xyz"), "abcde\U0001F600...");
    EXPECT_THROW(StringExtensions::Short("abc", -1), std::out_of_range);
}

TEST(StringExtensionsTest, UnicodeKeepsWellFormedTextAndRepairsTheRest) {
    EXPECT_EQ(StringExtensions::Unicode("héllo 가 \U0001F600"), "héllo 가 \U0001F600");
    // The literals are split before "b" because a hex escape takes in every hex digit that
    // follows, and b is one.
    EXPECT_EQ(StringExtensions::Unicode("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
    // After E0 a second byte must lie between A0 and BF, so 80 cannot continue it and each byte is
    // replaced by itself.
    EXPECT_EQ(StringExtensions::Unicode("\xE0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // cut short
}

TEST(StringExtensionsTest, JoinPutsTheDelimiterBetweenItems) {
    EXPECT_EQ(StringExtensions::Join(std::vector<std::string>{"a", "b", "c"}), "a,b,c");
    // An empty item still gets its delimiters on both sides.
    EXPECT_EQ(StringExtensions::Join(std::vector<std::string>{"a", "", "c"}, " | "), "a |  | c");
    EXPECT_EQ(StringExtensions::Join(std::vector<std::string>{}), "");
    const std::array<std::string, 2> array{"x", "y"};
    EXPECT_EQ(StringExtensions::Join(std::span<const std::string>(array), ""), "xy");
}

TEST(StringExtensionsTest, ReplaceCharWalksBackwardsAndCanDeleteOrReplace) {
    std::u16string seen;
    // The callback sees each unit once, from the last to the first, and its answer decides:
    // nullopt deletes the unit, a value replaces it. The result keeps the original order: b stays,
    // the three a's go, both n's become N.
    const std::string result = StringExtensions::ReplaceChar("banana가", [&seen](char16_t c) -> std::optional<char16_t> {
        seen += c;
        if (c == u'a') return std::nullopt;
        if (c == u'가') return u'나';
        return c == u'n' ? u'N' : c;
    });
    EXPECT_EQ(result, "bNN나");
    EXPECT_EQ(seen, u"가ananab");
    // Without a callback the text comes back unchanged.
    EXPECT_EQ(StringExtensions::ReplaceChar("keep", nullptr), "keep");
    EXPECT_EQ(StringExtensions::ReplaceChar("", [](char16_t) { return std::optional<char16_t>(); }), "");
}

// ---- objects through their field lists ----

enum class Grade { Low = 0, High = 2 };

// Has members of the kinds the helpers treat differently: plain values, an empty string, a vector
// type, a list, an enumeration and a nested object. The defaults are the expected values of the
// tests below, so changing one means changing those too.
struct Stats {
    bool alive = true;
    int level = 3;
    float speed = 1.5f;
    double weight = 70.25;
    std::string title = "Dr";
    std::string nickname;
    engine::Vector3 home{1, 2, 3};
    std::vector<int> scores{4, 5};
    Grade grade = Grade::High;
    struct Badge {
        std::string label = "gold";
        void Fields(engine::FieldVisitor& v) { v("label", label); }
    } badge;

    // The order of these calls is the order of the lines in Obj2String, and the names are the JSON
    // keys.
    void Fields(engine::FieldVisitor& v) {
        v("alive", alive);
        v("level", level);
        v("speed", speed);
        v("weight", weight);
        v("title", title);
        v("nickname", nickname);
        v("home", home);
        v("scores", scores);
        v("grade", grade);
        v("badge", badge);
    }
};

TEST(ObjectFieldsTest, Obj2StringListsEveryFieldAfterTheObjectsName) {
    Stats stats;
    // Floating members print without trailing zeros but a Vector3 with two decimals, an
    // enumeration prints as its number, and a nested object prints its own fields in braces.
    EXPECT_EQ(StringExtensions::Obj2String(stats),
              "(anonymous namespace)::Stats\n"
              "alive:True\nlevel:3\nspeed:1.5\nweight:70.25\ntitle:Dr\nnickname:\nhome:(1.00, 2.00, 3.00)\n"
              "scores:[4, 5]\ngrade:2\nbadge:{label:gold}\n");
}

class Nurse : public engine::Component {
    ENGINE_TYPE(Nurse)
public:
    int shift = 2;
    void Fields(engine::FieldVisitor& v) override { v("shift", shift); }
};

TEST(ObjectFieldsTest, AComponentIsNamedAsTheEngineNamesIt) {
    // Reset before and after, so that the object made here neither meets nor leaves behind objects
    // of another test.
    engine::ResetRuntime();
    Nurse* nurse = engine::GameObject::Create("Kim")->AddComponent<Nurse>();
    // The heading is the game object's name with the component type, not the C++ type name used
    // for Stats.
    EXPECT_EQ(StringExtensions::Obj2String(*nurse), "Kim (Nurse)\nshift:2\n");
    engine::ResetRuntime();
}

TEST(ObjectFieldsTest, EncodeToJsonClassKeepsThePlainKindsOnly) {
    Stats stats;
    // home, scores and badge are left out because of their kind; nickname is a string but empty,
    // and is left out too.
    const nlohmann::json json = StringExtensions::EncodeToJsonClass(stats);
    EXPECT_EQ(json, nlohmann::json::parse(R"({"alive": true, "level": 3, "speed": 1.5, "weight": 70.25,
                                              "title": "Dr", "grade": 2})"));
    // 0.1f widened to double is about 0.100000001490116, so the float must be written by its own
    // short decimal form to give "0.1".
    stats.speed = 0.1f;
    EXPECT_EQ(StringExtensions::EncodeToJsonClass(stats)["speed"].dump(), "0.1");
}

TEST(ObjectFieldsTest, DecodeToSetsTheFieldsOfTheSameNames) {
    Stats stats;
    engine::LogCapture log;
    // A whole number is accepted for a float. The unknown key and the array given for home are
    // passed over without a log line, and home keeps its value.
    EXPECT_TRUE(StringExtensions::DecodeTo(nlohmann::json::parse(R"({"alive": false, "level": 9, "speed": 2,
        "weight": 1.125, "title": "Nurse", "grade": "0", "unknown": 1, "home": [9, 9, 9]})"),
                                           stats));
    EXPECT_FALSE(stats.alive);
    EXPECT_EQ(stats.level, 9);
    EXPECT_EQ(stats.speed, 2.0f);
    EXPECT_EQ(stats.weight, 1.125);
    EXPECT_EQ(stats.title, "Nurse");
    EXPECT_EQ(stats.grade, Grade::Low);  // an enumeration's number written as text
    EXPECT_EQ(stats.home, engine::Vector3(1, 2, 3));
    EXPECT_TRUE(log.entries().empty());

    Stats original;
    EXPECT_TRUE(StringExtensions::DecodeTo(StringExtensions::EncodeToJsonClass(original), stats));
    EXPECT_EQ(stats.weight, original.weight);
    EXPECT_EQ(stats.title, original.title);
}

TEST(ObjectFieldsTest, DecodeToReportsWhatItCannotUse) {
    Stats stats;
    engine::LogCapture log;
    // Only a JSON object can be decoded: null and an array each answer false and log one error.
    EXPECT_FALSE(StringExtensions::DecodeTo(nlohmann::json(), stats));
    EXPECT_FALSE(StringExtensions::DecodeTo(nlohmann::json::array({1, 2}), stats));
    ASSERT_EQ(log.Count(engine::LogType::Error), 2u);
    EXPECT_EQ(log.entries()[0].condition, "Not JsonClass!!!");

    log.Clear();
    // One warning comes for each of the five members, yet the call answers true, because the JSON
    // itself was an object. Rejected members keep their value: 2.5 is not cut to 2, 7 is not
    // turned into text, and an enumerator's name is not understood, only its number.
    EXPECT_TRUE(StringExtensions::DecodeTo(
        nlohmann::json::parse(R"({"alive": 1, "level": 2.5, "speed": "fast", "title": 7, "grade": "High"})"), stats));
    EXPECT_EQ(log.Count(engine::LogType::Warning), 5u);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "DecodeTo: member \"level\""));
    EXPECT_TRUE(stats.alive);
    EXPECT_EQ(stats.level, 3);
    EXPECT_EQ(stats.speed, 1.5f);
    EXPECT_EQ(stats.title, "Dr");
    EXPECT_EQ(stats.grade, Grade::High);
}

}  // namespace
