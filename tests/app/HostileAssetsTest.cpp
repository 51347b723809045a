// Hostile data files: extreme values in each kind of field, links out of the assets folder, and
// hostile host input. Each case runs the real hospital-sim on a copy of the assets folder with one
// edit and must end in exit 2 with the file and the JSON path of the value named, or run on (exit 0);
// never a crash or a hang.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// What one run of the program left behind. A run that a signal ended has 128 plus the signal
// number as its exitCode, so a crash by signal 11 gives 139 and cannot pass for the expected 0 or
// 2.
struct Outcome {
    int exitCode;
    std::string output;
};

// Gives each case a private copy of the assets, so an edit touches neither the source folder nor
// another case. The process id and the test name in the path keep cases apart that run at the same
// time in separate processes.
class HostileAssets : public ::testing::Test {
protected:
    const fs::path dir = fs::temp_directory_path() / ("hostile-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Has to stay declared below dir: members are initialised in the order of declaration and this
    // one is built from dir.
    const fs::path assets = dir / "assets";

    void SetUp() override {
        // Clears what an earlier process with the same id may have left; without an overwrite
        // option the copy below fails on a file that already exists. The name of a parameterised
        // case holds a slash, so dir can be two levels deep, which create_directories handles.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(fs::path(HOSPITAL_SOURCE_ASSETS), assets, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Replaces the first `find` in the file with `replace`; the case is wrong if it is not there.
    void Edit(const std::string& file, const std::string& find, const std::string& replace) {
        // A file that cannot be opened leaves the text empty, so the search below fails and the
        // assertion reports the file instead of the case running on unedited data unnoticed.
        std::ifstream in(assets / file);
        std::ostringstream text;
        text << in.rdbuf();
        std::string content = text.str();
        // Only the first match is replaced, so the text to find must be long enough to hit the
        // very element that the expected JSON path names.
        const size_t at = content.find(find);
        // This ends Edit but not the test that called it: the case is marked as failed and still
        // goes on to start the program.
        ASSERT_NE(at, std::string::npos) << file << " has no " << find;
        content.replace(at, find.size(), replace);
        // The temporary stream is flushed and closed at the end of this statement, so the program
        // started afterwards reads the complete file.
        std::ofstream(assets / file) << content;
    }

    // Starts the program through the shell and waits for it. The extra args come after the fixed
    // ones, so a case can give an option a second time: FramesThatDoNotFitAreRefused adds its own
    // --frames behind the 5 given here.
    Outcome Run(const std::string& args = "") {
        // A run that hangs is ended after a minute (exit 124) instead of holding up the suite.
        const std::string command = "timeout 60 " + std::string(HOSPITAL_SIM) + " --assets " + assets.string() + " --data-dir " +
                                    (dir / "data").string() + " --scene Hospital --frames 5 --dt 0.05 " + args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        // The pipe is read to its end before pclose waits for the process; a program with more
        // output than the pipe holds would otherwise block on writing and not finish.
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        const int status = pclose(pipe);
        // The status from pclose is encoded, so the exit code has to be taken out with the wait
        // macros. WEXITSTATUS means something only after a normal exit, hence the other branch for
        // a signal.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), output};
    }
    // The line of hospital-sim's reason.
    static std::string Reason(const std::string& output) {
        // Standard output and standard error arrive as one text, so the reason is picked out by
        // its prefix at the start of a line. The first such line counts.
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("hospital-sim: ", 0) == 0) return line;
        // With no reason line the result is empty, and a check for a non-empty part of the reason
        // then fails.
        return {};
    }
};

// One edit and the outcome it must have. The strings are literals and outlive the tests, so plain
// pointers are enough; a case with exit code 0 leaves the reason empty, since it is not looked at.
struct HostileValue {
    const char* name;
    const char* file;
    const char* find;
    const char* replace;
    int exitCode;
    const char* reason;  // with exit 2: the file, the JSON path and the why, as the reason line holds them
};

// GoogleTest finds this overload by the argument's type and shows the case's name in its messages
// instead of the bytes of the struct.
void PrintTo(const HostileValue& value, std::ostream* out) { *out << value.name; }

// Takes the parameter interface alone rather than TestWithParam, which would bring in the Test
// base class a second time beside the one from HostileAssets.
class HostileValues : public HostileAssets, public ::testing::WithParamInterface<HostileValue> {};

TEST_P(HostileValues, EndInExitTwoNamingFileAndFieldOrRunOn) {
    const HostileValue& c = GetParam();
    Edit(c.file, c.find, c.replace);
    const Outcome outcome = Run();
    EXPECT_EQ(outcome.exitCode, c.exitCode) << outcome.output;
    // A case that runs on is judged by its exit code alone. A refusal must also carry the right
    // reason, so a case that fails for some other fault in the data does not pass.
    if (c.exitCode == 2) {
        EXPECT_THAT(Reason(outcome.output), ::testing::HasSubstr(c.reason)) << outcome.output;
        EXPECT_THAT(Reason(outcome.output), ::testing::HasSubstr(assets.string())) << "the reason names the file";
    }
}

// These constants must match the text of the asset files character for character, spaces included.
// A change of layout there makes Edit fail even when the values are the same.
constexpr const char* kWall = R"("position": [-4.5, 0.0, -10.0])";
constexpr const char* kWallCollider = R"({"type": "BoxCollider", "fields": {"size": [19, 1.1, 0.4], "center": [0, 0.55, 0]}})";
// Stops short of the closing brace, so the fields that follow in the file stay as they are. Its
// replacements have to end at the same place to keep the JSON valid.
constexpr const char* kFloorSurface = R"("fields": {"size": [28, 0, 24], "agentRadius": 0.4)";
constexpr const char* kNurseAgent = R"("radius": 0.3, "height": 1.8)";
constexpr const char* kMoneyPool = R"({"Object": "asset:Templates/Money", "Amount": 150})";

// The values sit on either side of different limits. 3.5e38 is just above the largest float, about
// 3.4e38; 1e300 fits a double but no float, while 1e400 fits neither, so the two controller cases
// expect different reasons. 4294967296 is 2 to the power of 32, one more than 32 bits hold. The
// 429496729 banknotes are 2147483647 divided by 5, rounded down. The cases with exit code 0 guard
// against limits that are too strict.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileValues,
    ::testing::Values(
        // Positions and sizes beyond what physics and navigation hold.
        HostileValue{"PositionOfIntMax", "Scenes/Hospital.json", kWall, R"("position": [-4.5, 0.0, 2147483647])", 2,
                     "Hospital.json: /objects/3/children/0/position/2: 2147483647 is out of range"},
        HostileValue{"CentreOf1e308", "Scenes/Hospital.json", kWallCollider,
                     R"({"type": "BoxCollider", "fields": {"size": [19, 1.1, 0.4], "center": [1e308, 0.55, 0]}})", 2,
                     "/components/1/fields/center/0: 1e+308 is beyond the range of a single-precision number"},
        HostileValue{"SizeBeyondFloat", "Scenes/Hospital.json", kWallCollider,
                     R"({"type": "BoxCollider", "fields": {"size": [3.5e38, 1.1, 0.4], "center": [0, 0.55, 0]}})", 2,
                     "/components/1/fields/size/0"},
        HostileValue{"NavFloor100km", "Scenes/Hospital.json", kFloorSurface,
                     R"("fields": {"size": [100000, 0, 24], "agentRadius": 0.4)", 2,
                     "/objects/2/children/0/components/1/fields/size/0: 100000 is out of range"},
        HostileValue{"NavAgentRadiusOfIntMax", "Templates/HiredNurse.json", kNurseAgent,
                     R"("radius": 2147483647, "height": 1.8)", 2, "HiredNurse.json: /object/components/0/fields/radius: 2147483647 is out of range: must be 0 to 100"},
        HostileValue{"ZeroQuaternion", "Scenes/Hospital.json", kWall, R"("position": [-4.5, 0.0, -10.0], "rotation": [0, 0, 0, 0])", 2,
                     "/objects/3/children/0/rotation: a rotation quaternion needs a length from 1e-06 to 1e+06, got 0"},
        // Amounts that overflow the money or lay out more objects than memory holds.
        HostileValue{"StartMoneyOfIntMax", "Settings/MoneyScriptable.json", R"("StartMoney": 100)", R"("StartMoney": 2147483647)", 2,
                     "MoneyScriptable.json: /fields/StartMoney: 2147483647 is 429496729 banknotes"},
        HostileValue{"PoolOfIntMax", "Scenes/Hospital.json", kMoneyPool, R"({"Object": "asset:Templates/Money", "Amount": 2147483647})", 2,
                     "/fields/_poolsToCreate/0/Amount: 2147483647 is out of range"},
        HostileValue{"IntegerBeyond32Bits", "Scenes/Hospital.json", kMoneyPool, R"({"Object": "asset:Templates/Money", "Amount": 4294967296})", 2,
                     "/fields/_poolsToCreate/0/Amount: integer out of the 32-bit range"},
        // Numbers no double holds, in each kind of file.
        HostileValue{"SettingsNumberBeyondDouble", "Settings/MoneyScriptable.json", R"("StartMoney": 100)", R"("StartMoney": 1e400)", 2,
                     "MoneyScriptable.json: /fields/StartMoney: not valid JSON: number overflow parsing '1e400'"},
        HostileValue{"ControllerNumberBeyondDouble", "Controllers/Doctor.controller", R"("length": 2.0)", R"("length": 1e400)", 2,
                     "Doctor.controller: /layers/0/states/0/length: not valid JSON"},
        HostileValue{"ControllerNumberBeyondFloat", "Controllers/Doctor.controller", R"("length": 2.0)", R"("length": 1e300)", 2,
                     "Doctor.controller: /layers/0/states/0/length: must be a finite number within the single-precision range"},
        HostileValue{"TemplateNumberBeyondDouble", "Templates/HiredNurse.json", kNurseAgent, R"("radius": -1e400, "height": 1.8)", 2,
                     "HiredNurse.json: /object/components/0/fields/radius: not valid JSON"},
        HostileValue{"FixedStepOf1e-45", "ProjectSettings.json", R"("fixedTimestep": 0.02)", R"("fixedTimestep": 1e-45)", 2,
                     "ProjectSettings.json: /fixedTimestep: expected a number of seconds from 0.001 to 1"},
        // Extremes that the engine holds: the game runs on.
        HostileValue{"ScaleOfSmallestFloat", "Scenes/Hospital.json", kWall, R"("position": [-4.5, 0.0, -10.0], "scale": [1e-45, 1e-45, 1e-45])", 0, ""},
        HostileValue{"NegativeZeroPosition", "Scenes/Hospital.json", kWall, R"("position": [-0, -0.0, -10.0])", 0, ""},
        HostileValue{"NestedScaleBeyondPhysics", "Scenes/Hospital.json", kWall, R"("position": [-4.5, 0.0, -10.0], "scale": [9000, 1, 9000])", 0, ""},
        HostileValue{"NavFloorAtTheLimit", "Scenes/Hospital.json", kFloorSurface,
                     R"("fields": {"size": [10000, 0, 10000], "agentRadius": 0.4)", 0, ""},
        HostileValue{"LargestNavAgent", "Templates/HiredNurse.json", kNurseAgent, R"("radius": 100, "height": 100)", 0, ""},
        HostileValue{"ShortestFixedStep", "ProjectSettings.json", R"("fixedTimestep": 0.02)", R"("fixedTimestep": 0.001)", 0, ""},
        HostileValue{"StartMoneyAtTheLimit", "Settings/MoneyScriptable.json", R"("StartMoney": 100)", R"("StartMoney": 50000)", 0, ""}),
    [](const ::testing::TestParamInfo<HostileValue>& info) {
        // Test names may hold only letters, digits and underscores here, so FixedStepOf1e-45
        // becomes FixedStepOf1e_45. Names must still differ after this change. The cast is needed
        // because isalnum is undefined for negative char values.
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Links inside the assets folder are followed only while their real location stays inside it.
TEST_F(HostileAssets, FileLinkOutOfTheFolderIsRefused) {
    // Lies beside the assets folder but still within dir, so TearDown removes it too. Its content
    // is the unchanged settings file, which leaves the location as the only ground for a refusal.
    const fs::path outside = dir / "elsewhere.json";
    fs::copy_file(assets / "Settings/MoneyScriptable.json", outside);
    // The file has to go first, since create_symlink fails on a path that exists.
    fs::remove(assets / "Settings/MoneyScriptable.json");
    fs::create_symlink(outside, assets / "Settings/MoneyScriptable.json");
    const Outcome outcome = Run();
    EXPECT_EQ(outcome.exitCode, 2) << outcome.output;
    EXPECT_THAT(Reason(outcome.output), ::testing::HasSubstr("Settings/MoneyScriptable.json: refused: its real location " +
                                                             outside.string() + " is outside the assets folder"));
}

TEST_F(HostileAssets, FolderLinkOutOfTheFolderIsRefused) {
    const fs::path outside = dir / "templates-elsewhere";
    fs::rename(assets / "Templates", outside);
    fs::create_directory_symlink(outside, assets / "Templates");
    const Outcome outcome = Run();
    EXPECT_EQ(outcome.exitCode, 2) << outcome.output;
    // Names no file, because the folder link affects every template and the case does not depend
    // on which one is met first.
    EXPECT_THAT(Reason(outcome.output), ::testing::HasSubstr("is outside the assets folder"));
}

TEST_F(HostileAssets, LinkThatStaysInsideTheFolderIsFollowed) {
    // A relative target is resolved from the folder of the link, so this points to the file next
    // to it in Settings.
    fs::create_symlink("MoneyScriptable.json", assets / "Settings/Linked.json");
    // Makes the scene refer to the link; otherwise the run could succeed without opening it.
    Edit("Scenes/Hospital.json", "asset:Settings/MoneyScriptable", "asset:Settings/Linked");
    const Outcome outcome = Run();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.output;
}

TEST_F(HostileAssets, BuildListSceneOutsideTheFolderIsRefused) {
    Edit("ProjectSettings.json", R"("path": "Scenes/Default")", R"("path": "/etc/passwd")");
    const Outcome outcome = Run();
    EXPECT_EQ(outcome.exitCode, 2) << outcome.output;
    EXPECT_THAT(Reason(outcome.output), ::testing::HasSubstr("ProjectSettings.json: /scenes/2/path: a scene path is relative"));
}

// Host input that does not fit a run.
TEST_F(HostileAssets, FramesThatDoNotFitAreRefused) {
    // Cut to 32 bits this number would be 0, so a reader that narrows it silently would not notice
    // the fault.
    const Outcome outcome = Run("--frames 4294967296");
    EXPECT_EQ(outcome.exitCode, 2) << outcome.output;
    EXPECT_THAT(outcome.output, ::testing::HasSubstr("--frames 4294967296 does not fit"));
}

TEST_F(HostileAssets, InputEventBeyondTheLastFrameIsRefused) {
    // The frame number would become 0 in 32 bits, a frame that the run of 5 does have. The refusal
    // therefore shows that the full value is compared.
    std::ofstream(dir / "input.json") << R"({"events":[{"frame":4294967296,"press":"S"}]})";
    const Outcome outcome = Run("--input " + (dir / "input.json").string());
    EXPECT_EQ(outcome.exitCode, 2) << outcome.output;
    EXPECT_THAT(Reason(outcome.output), ::testing::HasSubstr("/events/0/frame: frame 4294967296 is beyond the last frame"));
}

}  // namespace
