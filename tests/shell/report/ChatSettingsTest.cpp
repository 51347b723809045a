/*
 * Checks the chat settings in three groups: which tokens have the accepted form, which base
 * addresses may receive the token, and how Load merges a JSON file with environment variables. The
 * first two are tables of cases run through one parameterized test each. The third works on a real
 * file in the fixture's temporary folder and on the process environment, which the fixture clears
 * before and after each test so that neither the developer's shell nor an earlier test decides the
 * result.
 */
#include <cstdlib>
#include <fstream>

#include "shell/report/ChatSettings.h"
#include "tests/CaseNames.h"
#include "tests/shell/report/ReportTestSupport.h"

namespace shell::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

struct TokenCase {
    std::string name;
    std::string token;
    bool accepted;
};
// GoogleTest finds this by the argument's namespace and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const TokenCase& c, std::ostream* os) { *os << c.name; }

class TokenForm : public ::testing::TestWithParam<TokenCase> {};

TEST_P(TokenForm, OnlyTheBotTokenFormIsAccepted) {
    EXPECT_EQ(ChatSettings::IsBotToken(GetParam().token), GetParam().accepted) << GetParam().token;
}

// Works on its own copy and keeps the length, so a refusal comes from the character alone. `at`
// must lie inside the text, as [] does not check it.
std::string Replaced(std::string text, size_t at, char c) {
    text[at] = c;
    return text;
}

// BotToken has 57 characters: the prefix at 0-3, hyphens at 4, 18 and 32, the numbers at 5-17 and
// 19-31, the key at 33-56. The short prefix with a longer number (4 + 14 = 18) and the token with
// spaces (1 + 55 + 1) keep the length at 57, so a check of length alone would let them through.
INSTANTIATE_TEST_SUITE_P(
    ChatSettings, TokenForm,
    ::testing::Values(TokenCase{"bot token", BotToken(), true},
                      TokenCase{"another four letter prefix", "abcd" + BotToken().substr(4), true},
                      TokenCase{"empty", "", false},
                      TokenCase{"one character short", BotToken().substr(1), false},
                      TokenCase{"one character long", BotToken() + "a", false},
                      TokenCase{"digit in the prefix", Replaced(BotToken(), 2, '7'), false},
                      TokenCase{"letter in the first number", Replaced(BotToken(), 10, 'x'), false},
                      TokenCase{"letter in the second number", Replaced(BotToken(), 25, 'x'), false},
                      TokenCase{"sign in the key", Replaced(BotToken(), 40, '_'), false},
                      TokenCase{"underscore instead of a hyphen", Replaced(BotToken(), 18, '_'), false},
                      TokenCase{"short prefix, longer number", "xox-" + std::string(14, '1') + BotToken().substr(18), false},
                      TokenCase{"spaces around", " " + BotToken().substr(1, 55) + " ", false}),
    tests::ByName());

struct AddressCase {
    std::string name;
    std::string address;
    bool accepted;
};
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

class BaseAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(BaseAddress, TheTokenGoesOnlyOverHttpsOrToThisMachine) {
    // An empty result means the address is accepted; anything else is a refusal.
    EXPECT_EQ(ChatSettings::CheckBaseAddress(GetParam().address).empty(), GetParam().accepted) << GetParam().address;
}

// Plain http passes for the three loopback forms only. The case with the loopback name as a prefix
// shows that the host must be compared whole, not by how it begins.
INSTANTIATE_TEST_SUITE_P(ChatSettings, BaseAddress,
                         ::testing::Values(AddressCase{"https host", "https://chat.example.org", true},
                                           AddressCase{"https with a path", "https://chat.example.org/relay/", true},
                                           AddressCase{"loopback http with a port", "http://127.0.0.1:8080", true},
                                           AddressCase{"localhost http", "http://localhost/api", true},
                                           AddressCase{"IPv6 loopback http", "http://[::1]:9000", true},
                                           AddressCase{"empty", "", false},
                                           AddressCase{"https without a host", "https://", false},
                                           AddressCase{"plain http to another host", "http://chat.example.org", false},
                                           AddressCase{"loopback name as a prefix", "http://127.0.0.1.example.org", false},
                                           AddressCase{"file address", "file:///etc/passwd", false}),
                         tests::ByName());

class ChatSettingsFile : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        // A variable left set in the shell would override the file and change what the tests see.
        for (const char* name : {ChatSettings::kTokenVariable, ChatSettings::kChannelVariable, ChatSettings::kBaseAddressVariable})
            unsetenv(name);
    }
    void TearDown() override {
        // setenv changes the whole process, so a leftover value would reach the next test.
        for (const char* name : {ChatSettings::kTokenVariable, ChatSettings::kChannelVariable, ChatSettings::kBaseAddressVariable})
            unsetenv(name);
        ReportTest::TearDown();
    }
    std::filesystem::path Write(const std::string& text) {
        const auto file = root / "chat.json";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it. A second call replaces the first text.
        std::ofstream(file) << text;
        return file;
    }
};

TEST_F(ChatSettingsFile, TheEnvironmentOverridesTheFileMemberByMember) {
    // The keys differ, 'f' in the file and 'e' in the environment, so the check shows which token
    // won.
    const auto file = Write(R"({"token": ")" + BotToken('f') + R"(", "channel": "#errors", "baseAddress": "https://a.example"})");
    setenv(ChatSettings::kTokenVariable, BotToken('e').c_str(), 1);
    const ChatSettings settings = ChatSettings::Load(file);
    EXPECT_EQ(settings.token, BotToken('e'));
    EXPECT_EQ(settings.channel, "#errors");
    EXPECT_EQ(settings.baseAddress, "https://a.example");
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(ChatSettingsFile, AMissingFileGivesTheEnvironmentAlone) {
    setenv(ChatSettings::kChannelVariable, "#dev", 1);
    const ChatSettings settings = ChatSettings::Load(root / "none.json");
    EXPECT_EQ(settings.channel, "#dev");
    // Neither source gives a token, and its absence is not logged here either.
    EXPECT_EQ(settings.token, "");
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(ChatSettingsFile, ABrokenFileIsNamedInOneInformationLineThatNeverShowsTheToken) {
    // Three ways to be broken: cut off in the middle, a member of the wrong type, and valid JSON
    // that is not an object. The first two hold a well-formed token, which must still be dropped.
    for (const std::string& text : {R"({"token": ")" + BotToken() + R"(", "channel": )",
                                    R"({"token": ")" + BotToken() + R"(", "channel": 5})", std::string("[1, 2]")}) {
        log.Clear();
        const ChatSettings settings = ChatSettings::Load(Write(text));
        EXPECT_EQ(settings.token, "") << text;  // nothing of a broken file is used
        // Stops the test here on a mismatch, because the next lines read entry 0.
        ASSERT_EQ(log.entries().size(), 1u) << text;
        EXPECT_EQ(log.entries()[0].type, engine::LogType::Log);
        EXPECT_THAT(log.entries()[0].condition, HasSubstr("chat.json"));
        // Searches without the five characters "xoxb-", so a line that shows the token with only
        // its prefix removed fails too.
        EXPECT_THAT(log.entries()[0].condition, Not(HasSubstr(BotToken().substr(5))));
    }
}

}  // namespace
}  // namespace shell::test
