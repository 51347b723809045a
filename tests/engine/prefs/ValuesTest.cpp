// Values kept per key with their type, read back from the file.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <variant>

#include "engine/core/Log.h"
#include "tests/CaseNames.h"
#include "tests/engine/prefs/PrefsFixture.h"

namespace engine::test {
namespace {

using Value = std::variant<int, float, std::string>;

// Defaults that no case stores, so a read that wrongly finds something shows.
constexpr int kIntDefault = -777;
// Exactly representable in binary, so plain equality can tell that it came back unchanged.
constexpr float kFloatDefault = 7.75f;
const std::string kStringDefault = "<default>";

// get_if gives null for a type the variant does not hold, so exactly one of the three setters
// runs.
void Set(const std::string& key, const Value& value) {
    if (auto* i = std::get_if<int>(&value)) PlayerPrefs::SetInt(key, *i);
    if (auto* f = std::get_if<float>(&value)) PlayerPrefs::SetFloat(key, *f);
    if (auto* s = std::get_if<std::string>(&value)) PlayerPrefs::SetString(key, *s);
}

// Falls through to String because Value has just three alternatives. A fourth would need a branch
// here, in Set and in ExpectHolds.
PlayerPrefs::Entry::Type TypeOf(const Value& value) {
    if (std::holds_alternative<int>(value)) return PlayerPrefs::Entry::Type::Int;
    if (std::holds_alternative<float>(value)) return PlayerPrefs::Entry::Type::Float;
    return PlayerPrefs::Entry::Type::String;
}

// Reads the key with all three getters and checks that only the stored type answers, exactly.
void ExpectHolds(const std::string& key, const Value& value) {
    EXPECT_TRUE(PlayerPrefs::HasKey(key));
    // A getter of another type must answer its default, not a conversion: with the string "42"
    // stored, GetInt has to give -777 and GetFloat 7.75.
    int i = PlayerPrefs::GetInt(key, kIntDefault);
    float f = PlayerPrefs::GetFloat(key, kFloatDefault);
    std::string s = PlayerPrefs::GetString(key, kStringDefault);

    if (auto* stored = std::get_if<int>(&value)) {
        EXPECT_EQ(i, *stored);
    } else {
        EXPECT_EQ(i, kIntDefault);
    }
    if (auto* stored = std::get_if<float>(&value)) {
        // NaN is unequal even to itself, so only its being NaN is checked, not its bits.
        if (std::isnan(*stored)) {
            EXPECT_TRUE(std::isnan(f));
        } else {
            // Bit for bit: keeps the sign of zero and every denormal.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(*stored)) << f;
        }
    } else {
        EXPECT_EQ(f, kFloatDefault);
    }
    if (auto* stored = std::get_if<std::string>(&value)) {
        EXPECT_EQ(s, *stored);
    } else {
        EXPECT_EQ(s, kStringDefault);
    }
}

// The key is a std::string, not a C string, so that it can carry a nul byte inside.
struct TypeCase {
    const char* name;
    std::string key;
    Value value;
};

// Chosen where a store could lose the type or the bytes: 3.0f could come back as an int, "42" as a
// number, -0.0f without its sign. Explicit lengths keep embedded nuls: std::string("Bed\0One", 7)
// holds all 7 bytes, where the constructor without a length would stop after 3. The large string
// is 1 << 20, or 1048576, characters.
const TypeCase kTypeCases[] = {
    {"IntZero", "Money", 0},
    {"IntPositive", "Money", 1250},
    {"IntNegative", "Progression", -1},
    {"IntMax", "Money", std::numeric_limits<int>::max()},
    {"IntMin", "Money", std::numeric_limits<int>::min()},
    {"FloatFraction", "Bed1timeLeft", 2.375f},
    {"FloatWholeStaysFloat", "Bed1timeLeft", 3.0f},
    {"FloatNegativeZero", "Bed1timeLeft", -0.0f},
    {"FloatMax", "f", std::numeric_limits<float>::max()},
    {"FloatLowest", "f", std::numeric_limits<float>::lowest()},
    {"FloatSmallestNormal", "f", std::numeric_limits<float>::min()},
    {"FloatDenormal", "f", std::numeric_limits<float>::denorm_min()},
    {"FloatInfinity", "f", std::numeric_limits<float>::infinity()},
    {"FloatMinusInfinity", "f", -std::numeric_limits<float>::infinity()},
    {"FloatNaN", "f", std::numeric_limits<float>::quiet_NaN()},
    {"StringPlain", "C_V", std::string("1.4.0")},
    {"StringEmpty", "C_V", std::string()},
    {"StringDigitsStayString", "C_V", std::string("42")},
    {"StringUnicode", "C_V", std::string("병원 🏥 Größe")},
    {"StringEmbeddedNul", "C_V", std::string("a\0b", 3)},
    {"StringLarge", "C_V", std::string(1 << 20, 'x')},
    {"EmptyKey", "", 5},
    {"UnicodeKey", "병상 1 — Ärztin 🩺", 9},
    {"KeyWithNul", std::string("Bed\0One", 7), 3},
    {"KeyLooksLikeSql", "x'); DROP TABLE prefs; --", std::string("kept")},
};

// SetUp runs for every case, so each row of the table gets its own empty folder.
class TypeRoundTrip : public PrefsFixture, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(TypeRoundTrip, ReadsBackOnlyAsItsOwnTypeBeforeAndAfterReopen) {
    const TypeCase& c = GetParam();
    PlayerPrefs::Open(dir_);
    // A second key that must survive: a write with an odd key, such as the empty one or the one
    // that looks like SQL, may not touch other entries.
    PlayerPrefs::SetInt("neighbour", 11);
    Set(c.key, c.value);
    {
        SCOPED_TRACE("same session");
        ExpectHolds(c.key, c.value);
    }
    Reopen();
    {
        SCOPED_TRACE("after reopening the file");
        ExpectHolds(c.key, c.value);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("neighbour"), 11);
    auto all = PlayerPrefs::All();
    // Exactly the neighbour and the tested key. A key cut short at a nul would keep the count but
    // fail the search below.
    ASSERT_EQ(all.size(), 2u);
    // Searched by key because its position varies with the case: the empty key sorts before
    // "neighbour", the Korean one after it.
    auto entry = std::find_if(all.begin(), all.end(), [&](const auto& e) { return e.key == c.key; });
    ASSERT_NE(entry, all.end());
    EXPECT_EQ(entry->type, TypeOf(c.value));
}

// A new row in the table is enough to cover another value, as long as its key is not "neighbour",
// which would break the count of two entries.
INSTANTIATE_TEST_SUITE_P(Values, TypeRoundTrip, ::testing::ValuesIn(kTypeCases),
                         tests::ByName());

// Every change of type on one key: the last Set decides the type, and nothing of the old value remains.
TEST_F(PrefsFixture, SetOfAnotherTypeReplacesTheKey) {
    const Value values[] = {42, 0.5f, std::string("text")};
    PlayerPrefs::Open(dir_);
    // Nine ordered pairs, same type to same type included. The key is never deleted between them,
    // so each pass also overwrites what the previous one left.
    for (const Value& first : values) {
        for (const Value& second : values) {
            SCOPED_TRACE(testing::Message() << "from type " << first.index() << " to type " << second.index());
            Set("k", first);
            Set("k", second);
            ExpectHolds("k", second);
            Reopen();
            // Checked again from the file, where a leftover of the old type could show even if the
            // open session answered correctly.
            ExpectHolds("k", second);
            auto all = PlayerPrefs::All();
            ASSERT_EQ(all.size(), 1u);
            EXPECT_EQ(all[0].type, TypeOf(second));
        }
    }
}

TEST_F(PrefsFixture, MissingKeyAnswersDefaults) {
    PlayerPrefs::Open(dir_);
    EXPECT_FALSE(PlayerPrefs::HasKey("FirstAmbulance"));
    // Without a default argument GetInt answers 0 and GetString an empty string, so only HasKey
    // can tell a missing key from such a stored value.
    EXPECT_EQ(PlayerPrefs::GetInt("FirstAmbulance"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("FirstAmbulance", -1), -1);
    EXPECT_EQ(PlayerPrefs::GetFloat("FirstAmbulance", 2.5f), 2.5f);
    EXPECT_EQ(PlayerPrefs::GetString("FirstAmbulance", "none"), "none");
    EXPECT_EQ(PlayerPrefs::GetString("FirstAmbulance"), "");
    EXPECT_FALSE(PlayerPrefs::HasKey("FirstAmbulance")) << "reading must not create the key";
}

TEST_F(PrefsFixture, DeleteKeyRemovesOnlyThatKeyAndLasts) {
    PlayerPrefs::Open(dir_);
    PlayerPrefs::SetInt("Money", 10);
    PlayerPrefs::SetFloat("Zone1timeLeft", 1.5f);
    PlayerPrefs::SetString("C_V", "1.0.0");
    LogCapture log;
    PlayerPrefs::DeleteKey("Zone1timeLeft");
    // Deleting a key that does not exist is no error and must log none.
    PlayerPrefs::DeleteKey("never-set");
    EXPECT_EQ(log.Count(LogType::Error), 0u);
    Reopen();
    EXPECT_TRUE(PlayerPrefs::HasKey("Money"));
    EXPECT_FALSE(PlayerPrefs::HasKey("Zone1timeLeft"));
    EXPECT_EQ(PlayerPrefs::GetFloat("Zone1timeLeft", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("C_V"), "1.0.0");
}

TEST_F(PrefsFixture, DeleteAllEmptiesTheStoreAndItStaysUsable) {
    PlayerPrefs::Open(dir_);
    for (int i = 0; i < 20; ++i) PlayerPrefs::SetInt("k" + std::to_string(i), i);
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(PlayerPrefs::All().empty());
    Reopen();
    EXPECT_TRUE(PlayerPrefs::All().empty());
    EXPECT_FALSE(PlayerPrefs::HasKey("k3"));
    // Uses one of the deleted keys again, to show that a cleared store accepts it like a new one.
    PlayerPrefs::SetInt("k3", 33);
    EXPECT_EQ(PlayerPrefs::GetInt("k3"), 33);
}

TEST_F(PrefsFixture, AllListsEveryKeySortedByBytes) {
    PlayerPrefs::Open(dir_);
    PlayerPrefs::SetInt("b", 1);
    PlayerPrefs::SetFloat("Money", 2.0f);
    PlayerPrefs::SetString("ä", "umlaut");
    PlayerPrefs::SetInt("B", 3);
    PlayerPrefs::SetInt("a", 4);
    // Inserted out of order on purpose. Byte order puts capitals before small letters: B is 0x42,
    // M 0x4D, a 0x61, b 0x62, and ä starts with 0xC3 in UTF-8, so it comes last.
    auto all = PlayerPrefs::All();
    std::vector<std::string> keys;
    for (const auto& e : all) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"B", "Money", "a", "b", "ä"}));
    // The indices follow the sorted order, not the order of insertion: 1 is Money, 2 is a, 4 is ä.
    EXPECT_EQ(all[1].type, PlayerPrefs::Entry::Type::Float);
    EXPECT_EQ(all[1].floatValue, 2.0f);
    EXPECT_EQ(all[4].type, PlayerPrefs::Entry::Type::String);
    EXPECT_EQ(all[4].stringValue, "umlaut");
    EXPECT_EQ(all[2].intValue, 4);
}

}  // namespace
}  // namespace engine::test
