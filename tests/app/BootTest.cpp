// hospital-sim as the app starts: the boot scene at build index 0, then the hospital under the bar.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/CaseNames.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the real executable against a folder of its own for each test. The runs within one test
// share the `data` folder below it, so a later run starts from what an earlier one saved.
class BootRun : public ::testing::Test {
protected:
    // The process id and the test name keep parallel runs apart. The name of a parametrised case
    // contains a slash, as in ".../release", so this path can be nested and SetUp has to create
    // the folders above it too.
    fs::path dir = fs::temp_directory_path() /
                   ("boot-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        // Process ids are reused, so a folder left by an interrupted run could otherwise pass for
        // this test's saved data.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Result {
        int exitCode;
        std::string output;
    };
    // Reads the pipe to its end before pclose waits for the program; waiting first could hang once
    // the output fills the pipe. Standard error is merged in, so failure messages can show
    // everything the program printed.
    Result Run(const std::string& args) {
        const std::string command = std::string(HOSPITAL_SIM) + " --data-dir " + (dir / "data").string() + " " + args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        return {WEXITSTATUS(pclose(pipe)), output};
    }
    json Snapshot(const std::string& args) {
        const Result r = Run(args + " --snapshot " + (dir / "snap.json").string());
        // An EXPECT, because ASSERT macros return without a value and cannot be used in a function
        // that returns one.
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::ifstream in(dir / "snap.json");
        return in ? json::parse(in) : json::object();
    }
    static bool Has(const json& snapshot, const std::string& name) {
        for (const json& object : snapshot["objects"])
            if (object["name"] == name) return true;
        return false;
    }
    fs::path Write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // a run is given the path.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
};

// `flag` goes into the command line as it stands, empty for none; `name` becomes the case name
// through ByName and must differ between cases.
struct FlavourCase {
    const char* flag;
    const char* name;
};

class BootFlavour : public BootRun, public ::testing::WithParamInterface<FlavourCase> {};

// A fresh data folder: logo, fade and bar, then the hospital with the app shell still there.
TEST_P(BootFlavour, AFreshInstallPassesTheBootSceneAndEndsInTheHospital) {
    const Result r = Run(std::string(GetParam().flag) + " --frames 600 --summary");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("scene 'Hospital'"), std::string::npos) << r.output;
    // A second launch on the folder the first one filled: the objects checked below come from this
    // run, while the scene name checked above comes from the fresh install.
    json snapshot = Snapshot(std::string(GetParam().flag) + " --frames 600");
    EXPECT_TRUE(Has(snapshot, "App")) << "App stays across the load";
    EXPECT_FALSE(Has(snapshot, "Loader")) << "the loading screen removed itself";
    EXPECT_TRUE(Has(snapshot, "Managers"));
    EXPECT_TRUE(fs::exists(dir / "data" / "VQBzAGUAcgBEAGEAdABhAA==")) << "no user record";
}

INSTANTIATE_TEST_SUITE_P(Cases, BootFlavour, ::testing::Values(FlavourCase{"", "release"}, FlavourCase{"--dev", "development"}),
                         tests::ByName());

TEST_F(BootRun, TheBootSceneShowsFirstAndTheSceneFlagStillOpensTheHospital) {
    // Frame 30 is early enough to catch the loading screen before the hospital's objects exist; by
    // frame 600 the flavour cases expect the reverse.
    json early = Snapshot("--frames 30");
    EXPECT_TRUE(Has(early, "Loader"));
    EXPECT_FALSE(Has(early, "Managers"));
    json direct = Snapshot("--scene Hospital --frames 2");
    EXPECT_TRUE(Has(direct, "Managers"));
    EXPECT_FALSE(Has(direct, "Loader"));
}

TEST_F(BootRun, PauseEventsReachTheAppAndBadOnesAreRefused) {
    // Both events fall inside the 400 frames of the run, so the app is paused and resumed before
    // it ends.
    const fs::path good = Write("pause.json", R"({"events":[{"frame":300,"pause":true},{"frame":320,"pause":false}]})");
    EXPECT_EQ(Run("--frames 400 --input " + good.string()).exitCode, 0);
    const fs::path bad = Write("bad.json", R"({"events":[{"frame":3,"pause":"yes"}]})");
    const Result r = Run("--frames 10 --input " + bad.string());
    EXPECT_EQ(r.exitCode, 2);
    // The reason names the faulty value by its path in the file, with events counted from 0.
    EXPECT_NE(r.output.find("/events/0/pause: expected true or false"), std::string::npos) << r.output;
}

TEST_F(BootRun, ADamagedUserRecordIsKeptAsideAndTheAppGoesOn) {
    // No run has happened yet, so the test has to make the data folder itself.
    fs::create_directories(dir / "data");
    // The file name must match the one the fresh install case looks for, or the app would find no
    // record here and simply start anew.
    std::ofstream(dir / "data" / "VQBzAGUAcgBEAGEAdABhAA==") << "%%% not a record %%%";
    const Result r = Run("--dev --frames 600 --summary");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("scene 'Hospital'"), std::string::npos) << r.output;
    bool aside = false;
    // Matches just the ".damaged-" part, as the rest of the file name is not fixed by this test.
    for (const auto& e : fs::directory_iterator(dir / "data")) aside |= e.path().filename().string().find(".damaged-") != std::string::npos;
    EXPECT_TRUE(aside) << "the damaged record was not kept";
}

}  // namespace

namespace {

// Gives the event names in id order, one for each line sqlite3 prints. Its error output is merged
// in, so a failed query yields its message as an entry and the counts come out wrong instead of
// the helper failing.
std::vector<std::string> StoredNames(const fs::path& store) {
    const std::string command = "sqlite3 " + store.string() + " 'select name from events order by id' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<std::string> names;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        // fgets keeps the line ending, which would stop a name from comparing equal in CountOf.
        std::string name(line);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
        names.push_back(name);
    }
    pclose(pipe);
    return names;
}

size_t CountOf(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

// A fresh install played by the bot leaves its funnel in the local store; a second run adds no first open.
TEST_F(BootRun, TheBotsFirstGameLeavesItsFunnelAndASecondRunNoSecondFirstOpen) {
    if (std::system("command -v sqlite3 > /dev/null 2>&1") != 0) GTEST_SKIP() << "the sqlite3 shell is not installed";
    // 3000 frames of 0.05 s are 150 s of game time, long enough for the bot to reach the third
    // unlock checked below.
    ASSERT_EQ(Run("--frames 3000 --dt 0.05 --bot").exitCode, 0);
    const fs::path store = dir / "data" / "analytics.sqlite";
    std::vector<std::string> names = StoredNames(store);
    EXPECT_EQ(CountOf(names, "Tutorial:Firstopen:Start"), 2u) << "first open, then the first tap sends the same";
    EXPECT_EQ(CountOf(names, "f_first_tap"), 1u);
    EXPECT_EQ(CountOf(names, "level_start"), 1u);
    EXPECT_EQ(CountOf(names, "Tutorial:Level01:Start"), 1u);
    EXPECT_EQ(CountOf(names, "Normal:Unlock_Reception:Open"), 1u);
    EXPECT_EQ(CountOf(names, "Tutorial:Newunlock01:Open"), 1u);
    EXPECT_EQ(CountOf(names, "Tutorial:Newunlock03:Open"), 1u);

    // The store is kept between runs, so the counts below are totals over both: an unchanged
    // number means this run added none.
    ASSERT_EQ(Run("--frames 600 --dt 0.05 --bot").exitCode, 0);
    const std::vector<std::string> again = StoredNames(store);
    EXPECT_EQ(CountOf(again, "Tutorial:Firstopen:Start"), 2u) << "a second run sent a first open";
    EXPECT_EQ(CountOf(again, "f_first_tap"), 1u);
    EXPECT_EQ(CountOf(again, "level_start"), 1u) << "the level reached before is not started again";
    EXPECT_EQ(CountOf(again, "Tutorial:Newunlock01:Open"), 1u);
    // The total of 2 also shows that the second run wrote to the store, without which the
    // unchanged counts above would prove nothing.
    EXPECT_EQ(CountOf(again, "sdk_initialize"), 2u) << "every run starts the social network";
}

}  // namespace
