// Which data folder is used: the flag, then HOSPITAL_DATA_DIR, then XDG_DATA_HOME, then HOME.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "tests/CaseNames.h"

namespace engine::test {
namespace {

using Path = std::filesystem::path;
using Env = std::optional<std::string>;  // nullopt: unset

// A row sets the flag and the three variables, nullopt for unset, and gives the folder they must
// lead to. An empty string is a different input from nullopt, though the rows expect it to be
// passed over in the same way.
struct DirCase {
    const char* name;
    std::optional<Path> flag;
    Env hospital;
    Env xdg;
    Env home;
    Path expected;
};

// The flag and HOSPITAL_DATA_DIR are used as they stand; XDG_DATA_HOME gains "hospital" and HOME
// gains ".local/share/hospital".
const DirCase kDirCases[] = {
    {"FlagWinsOverEverything", Path("/run/flag"), "/env/dir", "/xdg", "/home/u", "/run/flag"},
    {"RelativeFlagKeptAsGiven", Path("saves"), "/env/dir", "/xdg", "/home/u", "saves"},
    {"EmptyFlagCountsAsNone", Path(""), "/env/dir", "/xdg", "/home/u", "/env/dir"},
    {"EnvironmentWithoutFlag", std::nullopt, "/env/dir", "/xdg", "/home/u", "/env/dir"},
    {"EmptyEnvironmentIgnored", std::nullopt, "", "/xdg", "/home/u", "/xdg/hospital"},
    {"XdgDataHome", std::nullopt, std::nullopt, "/xdg", "/home/u", "/xdg/hospital"},
    {"RelativeXdgIgnored", std::nullopt, std::nullopt, "relative/xdg", "/home/u", "/home/u/.local/share/hospital"},
    {"EmptyXdgIgnored", std::nullopt, std::nullopt, "", "/home/u", "/home/u/.local/share/hospital"},
    {"HomeLast", std::nullopt, std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/hospital"},
};

class ResolveDataDir : public ::testing::TestWithParam<DirCase> {
protected:
    // saved_ is filled in this order and put back by index, so the two must stay in step.
    static constexpr const char* kNames[] = {"HOSPITAL_DATA_DIR", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // Copied into a string, since the pointer from getenv may not outlive the next setenv
            // or unsetenv.
            saved_.push_back(value ? Env(value) : std::nullopt);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) Put(kNames[i], saved_[i]);
    }
    static void Put(const char* name, const Env& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::vector<Env> saved_;
};

TEST_P(ResolveDataDir, FollowsThePrecedence) {
    const DirCase& c = GetParam();
    // All three are set or removed, so nothing from the surroundings of the test run decides the
    // result.
    Put("HOSPITAL_DATA_DIR", c.hospital);
    Put("XDG_DATA_HOME", c.xdg);
    Put("HOME", c.home);
    EXPECT_EQ(PlayerPrefs::ResolveDataDir(c.flag), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Precedence, ResolveDataDir, ::testing::ValuesIn(kDirCases),
                         tests::ByName());

// Without HOME the account's home folder is still found; the answer is never relative or empty.
TEST_F(ResolveDataDir, WithoutHomeUsesTheAccountsHomeFolder) {
    Put("HOSPITAL_DATA_DIR", std::nullopt);
    Put("XDG_DATA_HOME", std::nullopt);
    Put("HOME", std::nullopt);
    // With no variable left, the path must still end in share/hospital; its start depends on the
    // account, so it is only checked to be absolute.
    Path dir = PlayerPrefs::ResolveDataDir(std::nullopt);
    EXPECT_TRUE(dir.is_absolute()) << dir;
    EXPECT_EQ(dir.filename(), "hospital");
    EXPECT_EQ(dir.parent_path().filename(), "share");
}

}  // namespace
}  // namespace engine::test
