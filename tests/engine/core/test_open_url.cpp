/*
 * Tests URLOpener by pointing it at a generated shell script that writes down its arguments, so
 * the address table can be checked without starting a browser. Open starts a separate process, so
 * WaitForOpeners has to run before the record is read. The chosen program and the count of opened
 * addresses are shared by the whole process and carry over from one test to the next.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/OpenURL.h"
#include "tests/CaseNames.h"

using engine::URLOpener;

namespace {

// One address and the result Open must give for it; name labels the case in the test output.
struct AddressCase {
    const char* name;
    std::string url;
    bool opened;
};

// GoogleTest finds this overload through the argument's namespace. Without it, a failure would
// dump the raw bytes of the struct.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }

const AddressCase kAddresses[] = {
    {"plain https", "https://example.com/page?a=1&b=2", true},
    {"plain http", "http://example.com", true},
    {"scheme in capitals", "HTTPS://example.com", true},
    {"shell signs stay one argument", "https://example.com/?q=$(touch${IFS}x);rm|cat`id`", true},
    {"empty", "", false},
    {"file address", "file:///etc/passwd", false},
    {"javascript address", "javascript:alert(1)", false},
    {"mail address", "mailto:someone@example.com", false},
    {"option for the opener", "--help", false},
    {"scheme without host", "https://", false},
    {"scheme with path only", "https:///etc/passwd", false},
    {"scheme without slashes", "https:example.com", false},
    {"space inside", "https://example.com/a b", false},
    {"newline inside", "https://example.com/\nfile:///etc/passwd", false},
    {"leading space", " https://example.com", false},
};

// An opener program that records each argument it is handed on a line of its own.
class OpenURLTest : public ::testing::TestWithParam<AddressCase> {
protected:
    void SetUp() override {
        // The process ID keeps test programs running at the same time out of each other's
        // directory.
        dir_ = std::filesystem::temp_directory_path() / ("open-url-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        record_ = dir_ / "args.txt";
        // The script appends, so a record left from before would mix with the new arguments.
        std::filesystem::remove(record_);
        const auto script = dir_ / "opener.sh";
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before it is made executable and run. Quoting "$@" keeps each argument whole.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << record_.string()
                              << "'\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        URLOpener::SetProgram(script.string());
    }
    void TearDown() override {
        URLOpener::SetProgram("");
        std::filesystem::remove_all(dir_);
    }
    // If the opener never ran there is no file, the first getline fails and the list is empty,
    // which is what refused addresses expect.
    std::vector<std::string> RecordedArguments() const {
        std::vector<std::string> lines;
        std::ifstream in(record_);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::filesystem::path dir_;
    std::filesystem::path record_;
};

TEST_P(OpenURLTest, OnlyWebAddressesReachTheOpenerAsOneArgument) {
    const AddressCase& c = GetParam();
    engine::LogCapture log;
    // The count keeps growing across tests, so only the difference from here means something.
    const int before = URLOpener::OpenedCount();
    EXPECT_EQ(URLOpener::Open(c.url), c.opened);
    URLOpener::WaitForOpeners();
    if (c.opened) {
        EXPECT_EQ(RecordedArguments(), std::vector<std::string>{c.url});
        EXPECT_EQ(URLOpener::OpenedCount(), before + 1);
        EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
        // The address with shell signs contains a command that creates a file named x. A shell
        // expanding it would leave that file in the working directory.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "x"));
    } else {
        EXPECT_TRUE(RecordedArguments().empty());
        EXPECT_EQ(URLOpener::OpenedCount(), before);
        EXPECT_TRUE(log.Contains(engine::LogType::Error,
                                 "Refused to open \"" + c.url + "\": only http and https addresses are opened."));
    }
}

INSTANTIATE_TEST_SUITE_P(Addresses, OpenURLTest, ::testing::ValuesIn(kAddresses), tests::ByName{});

TEST(OpenURL, AnOpenerThatCannotBeStartedIsLoggedAndReportedAsNotOpened) {
    URLOpener::SetProgram("/nonexistent/opener-program");
    engine::LogCapture log;
    // The address itself is acceptable, so false here comes from the program that could not be
    // started.
    EXPECT_FALSE(URLOpener::Open("https://example.com"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Could not start \"/nonexistent/opener-program\""));
}

TEST(OpenURL, TheDefaultOpenerIsXdgOpenUnlessTheEnvironmentNamesAnother) {
    unsetenv(URLOpener::kProgramVariable);
    URLOpener::SetProgram("");
    EXPECT_EQ(URLOpener::program(), "xdg-open");
    // The environment changes first and SetProgram runs after it, before program() is read. The
    // last argument of setenv replaces an existing value.
    setenv(URLOpener::kProgramVariable, "/opt/test/record-url", 1);
    URLOpener::SetProgram("");
    EXPECT_EQ(URLOpener::program(), "/opt/test/record-url");
    // Keeps the variable from reaching later tests in the same process.
    unsetenv(URLOpener::kProgramVariable);
    URLOpener::SetProgram("");
}

}  // namespace
