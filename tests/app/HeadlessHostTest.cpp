// Drives the real hospital-sim executable the way reviewers and scripts do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/host/HeadlessHost.h"
#include "engine/host/InputScript.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/view/Screen.h"
#include "tests/CaseNames.h"

namespace {

namespace fs = std::filesystem;

// What one run of the executable left behind. The streams are merged, so a test can count
// everything that was printed.
struct RunResult {
    int exitCode;
    std::string output;  // standard output and standard error together
};

// Gives each test a scratch directory and runs the executable as a child process, so a test sees
// only its exit code, its output and the files it writes.
class HeadlessRun : public ::testing::Test {
protected:
    // The process id and test name keep tests running in parallel apart. A parametrised test's
    // name contains a slash, so its directory is nested; create_directories makes both levels.
    fs::path dir = fs::temp_directory_path() / ("headless-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    RunResult Run(const std::string& args) {
        // `args` comes after the default scene, so a test can name another with its own --scene.
        // The text goes through the shell unquoted: spaces separate arguments.
        const std::string command = std::string(HOSPITAL_SIM) + " --data-dir " + (dir / "data").string() + " --scene Default " + args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        std::string output;
        // The pipe is read to its end before pclose; waiting first could hang once the child had
        // filled the pipe.
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        // pclose gives a wait status, not the exit code, which WEXITSTATUS takes out of it.
        int status = pclose(pipe);
        return {WEXITSTATUS(status), output};
    }
    // Runs with a snapshot file and returns it parsed. A second call in the same test overwrites
    // the file, which is fine because the first result is already in memory.
    nlohmann::json Snapshot(const std::string& args) {
        const fs::path file = dir / "snapshot.json";
        RunResult result = Run(args + " --snapshot " + file.string());
        // An EXPECT, since ASSERT cannot be used in a function that returns a value. After a
        // failed run the parse below throws if no file was written, but the child's output is
        // reported first.
        EXPECT_EQ(result.exitCode, 0) << result.output;
        std::ifstream in(file);
        return nlohmann::json::parse(in);
    }
    fs::path WriteFile(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before a child process opens the file.
        std::ofstream(dir / name) << text;
        return dir / name;
    }
};

TEST_F(HeadlessRun, SnapshotHasFrameTimePrefsAndObjects) {
    nlohmann::json snapshot = Snapshot("--frames 30 --dt 0.1");
    EXPECT_EQ(snapshot["frame"], 30);
    // 30 frames of 0.1 s make 3 s; the tolerance allows for rounding as the steps add up.
    EXPECT_NEAR(snapshot["time"].get<double>(), 3.0, 1e-4);
    EXPECT_TRUE(snapshot["prefs"].is_object());
    ASSERT_TRUE(snapshot["objects"].is_array());
    // The search covers every component of every object, so it does not depend on where the object
    // stands in the list.
    bool foundPool = false;
    for (auto& object : snapshot["objects"])
        for (auto& component : object["components"])
            if (component["type"] == "PoolManager") foundPool = true;
    EXPECT_TRUE(foundPool);
}

TEST_F(HeadlessRun, SameSeedSameSnapshot) {
    nlohmann::json a = Snapshot("--frames 40 --seed 7");
    nlohmann::json b = Snapshot("--frames 40 --seed 7");
    // Compares the whole text from two separate processes, so anything that varied from run to run
    // and reached the snapshot would fail here.
    EXPECT_EQ(a.dump(), b.dump());
}

// Without the key, 30 frames of 0.1 s would end at 3 s, so the expected 22 s can only come from
// the faster stretch.
TEST_F(HeadlessRun, ScriptedSHeldRunsTimeFaster) {
    const fs::path input = WriteFile("input.json", R"({"events":[{"frame":0,"joystick":[0.0,1.0]},{"frame":10,"press":"S"},{"frame":20,"release":"S"}]})");
    nlohmann::json snapshot = Snapshot("--frames 30 --dt 0.1 --input " + input.string());
    // 10 frames at 1x, 10 frames at 20x (the key is seen as pressed in frame 11), then 1x again.
    EXPECT_NEAR(snapshot["time"].get<double>(), 1.0 + 20.0 + 1.0, 1e-3);
}

// A faulty command line and a part of the message it must produce. The word INPUT in `args` stands
// for a script file that the test writes itself.
struct BadRun {
    const char* args;
    const char* reason;
};

class HeadlessErrors : public HeadlessRun, public ::testing::WithParamInterface<BadRun> {};

TEST_P(HeadlessErrors, EndWithExitCodeTwoAndOneLineReason) {
    std::string args = GetParam().args;
    // The path depends on the process and the test, so it cannot be in the table. The search is
    // case-sensitive and leaves the nonexistent input.json path alone.
    if (args.find("INPUT") != std::string::npos)
        args.replace(args.find("INPUT"), 5, WriteFile("bad.json", R"({"events":[{"frame":-1,"press":"S"}]})").string());
    RunResult result = Run(args);
    EXPECT_EQ(result.exitCode, 2) << result.output;
    EXPECT_THAT(result.output, ::testing::HasSubstr(GetParam().reason));
    // Exactly one newline over both streams: a further log line on either would fail the case.
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
}

// CaseName treats signs as separators, so "--frames ten" becomes "frames_ten". Two rows differing
// only in signs would get the same name, which GoogleTest rejects.
INSTANTIATE_TEST_SUITE_P(Cases, HeadlessErrors,
                         ::testing::Values(BadRun{"--frobnicate", "unknown flag '--frobnicate'"},
                                           BadRun{"--frames ten", "--frames expects a number"},
                                           BadRun{"--dt 0", "--dt must be above 0"},
                                           BadRun{"--scene NoSuchScene", "scene 'NoSuchScene' not found"},
                                           BadRun{"--input /nonexistent/input.json", "cannot be read"},
                                           BadRun{"--input INPUT", "/events/0/frame: expected a frame number"},
                                           BadRun{"--report timeline.csv", "--report needs --bot"}),
                         [](const auto& info) { return tests::CaseName(info.param.args); });

TEST_F(HeadlessRun, BotReportIsATimelineInCsv) {
    const fs::path report = dir / "timeline.csv";
    // 600 frames of 0.05 s cover 30 s of play.
    RunResult result = Run("--scene Hospital --bot --frames 600 --dt 0.05 --report " + report.string());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    std::ifstream in(report);
    std::string header, row;
    // Takes the header off the stream, so the loop below counts data rows only.
    std::getline(in, header);
    EXPECT_EQ(header, "time,event,name,money,progression");
    int rows = 0;
    while (std::getline(in, row)) ++rows;
    EXPECT_GT(rows, 2) << "the first half minute has the start, a level and money rows";
}

TEST(InputScriptParse, RejectsUnknownKeysAndFields) {
    // In turn: an unknown key name, an unknown field, an event with a frame but no action, and a
    // root that is not an object.
    EXPECT_THROW(engine::InputScript::Parse(R"({"events":[{"frame":1,"press":"Banana"}]})", "x"), engine::InputScriptError);
    EXPECT_THROW(engine::InputScript::Parse(R"({"events":[{"frame":1,"jump":true}]})", "x"), engine::InputScriptError);
    EXPECT_THROW(engine::InputScript::Parse(R"({"events":[{"frame":1}]})", "x"), engine::InputScriptError);
    EXPECT_THROW(engine::InputScript::Parse(R"([1,2])", "x"), engine::InputScriptError);
    // A position needs two numbers, pointerUp accepts no false, and 1e999 is too large for a
    // double.
    for (const char* pointer : {R"({"events":[{"frame":1,"pointerDown":[1]}]})", R"({"events":[{"frame":1,"pointerMove":"here"}]})",
                                R"({"events":[{"frame":1,"pointerUp":false}]})", R"({"events":[{"frame":1,"pointerDown":[1e999,0]}]})"})
        EXPECT_THROW(engine::InputScript::Parse(pointer, "x"), engine::InputScriptError) << pointer;
    // The events are written out of order; parsing must sort them by frame, so frame 1 comes
    // first.
    auto script = engine::InputScript::Parse(R"({"events":[{"frame":5,"release":"S"},{"frame":1,"joystick":[1,0]}]})", "x");
    ASSERT_EQ(script.events().size(), 2u);
    EXPECT_EQ(script.events()[0].frame, 1);
    // Unlike 1e999 above, 1e9 fits a double, so it has to be refused for its size as a coordinate.
    for (const char* click : {"[1]", "[\"a\", 2]", "[1e9, 0]"})
        EXPECT_THROW(engine::InputScript::Parse(std::string(R"({"events":[{"frame":1,"click":)") + click + "}]}", "x"),
                     engine::InputScriptError)
            << click;
}

// A scripted tap presses the button under that screen pixel, on its frame only.
TEST(InputScriptApply, AClickPressesTheButtonUnderThePoint) {
    engine::ResetRuntime();
    // Fixes the screen size so that (270, 480) is its exact centre, where the button is expected,
    // and (10, 10) lies well away from it.
    engine::Screen::SetResolution(540, 960, false);
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* ok = engine::GameObject::Create("Ok");
    ok->transform()->SetParent(canvas->transform(), false);
    ok->AddComponent<engine::RectTransform>()->SetSizeDelta({100, 50});
    ok->AddComponent<engine::Image>();
    // The listener holds a reference to this local, so the runtime is reset at the end while it is
    // still in scope.
    int clicks = 0;
    ok->AddComponent<engine::Button>()->AddClickListener([&clicks] { ++clicks; });
    const auto script = engine::InputScript::Parse(R"({"events":[{"frame":2,"click":[270,480]},{"frame":3,"click":[10,10]}]})", "x");
    // Frames 0, 1 and 4 have no event, so a tap repeated or applied on a wrong frame would raise
    // the count above 1.
    for (int frame = 0; frame < 5; ++frame) script.Apply(frame);
    EXPECT_EQ(clicks, 1) << "the second tap hit nothing";
    engine::ResetRuntime();
    // The resolution is shared by the whole process; restoring it keeps later tests from
    // inheriting 540 by 960.
    engine::Screen::ResetToDefaults();
}

// A scripted finger on the interface: down on a button, a move that stays on it, up: one click, on the
// release.
TEST(InputScriptApply, APointerDownAndUpClickTheButtonUnderIt) {
    engine::ResetRuntime();
    engine::Screen::ResetToDefaults();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* object = engine::GameObject::Create("Button");
    object->transform()->SetParent(canvas->transform(), false);
    object->AddComponent<engine::RectTransform>()->SetSizeDelta({200, 200});
    object->AddComponent<engine::Image>();
    int clicks = 0;
    object->AddComponent<engine::Button>()->AddClickListener([&] { ++clicks; });
    // The second event carries both a move and a release, so both must take effect within one
    // Apply.
    const auto script = engine::InputScript::Parse(
        R"({"events":[{"frame":0,"pointerDown":[540,960]},{"frame":1,"pointerMove":[545,960],"pointerUp":true}]})", "x");
    script.Apply(0);
    // Checked between the frames to show that pressing down alone does not count as a click.
    EXPECT_EQ(clicks, 0);
    script.Apply(1);
    EXPECT_EQ(clicks, 1);
    engine::ResetRuntime();
}

}  // namespace
