// App: language keys, resolution presets, the start-up steps, the log handler, the background rule and
// the release version check, on a real scene with the build settings assets of the app.
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>

#include "engine/core/Time.h"
#include "shell/bootstrap/FileSaveUtil.h"
#include "tests/CaseNames.h"
#include "tests/shell/ShellFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;
using engine::PlayerPrefs;
using engine::Screen;
using shell::App;
using shell::AppServices;
using SystemLanguage = engine::SystemLanguage;

// Runs the real App in a scene and checks what it leaves behind: stored preferences, screen size,
// logged analytics events, the crash log on disk and the quit request. A test sets up the build
// kind, the services and the version first, then calls MakeApp, and steps frames until start-up is
// through, because the App reads these settings while it comes up. Where one test needs two Apps
// in turn, it resets the runtime and the process state between them, since App keeps static state
// and lets only one instance live. The file helpers here read the crash log back as text.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts entries by their time stamp, of the form YYYYMMDDThhmmssZ and a space: the Z stands at
// index 15 of the stamp and the T seven characters before it. The T test keeps a "Z " inside a
// message from counting, and the test for 15 keeps the index from running below zero. A missing
// file reads as empty text and gives 0.
size_t CrashEntries(const fs::path& dir) {
    const std::string text = ReadFile(dir / shell::CrashLog::kFileName);
    size_t n = 0;
    for (size_t at = text.find("Z "); at != std::string::npos; at = text.find("Z ", at + 1))
        if (at >= 15 && text[at - 7] == 'T') ++n;
    return n;
}

// ---- Language ---------------------------------------------------------------------------------------

struct StoredLanguage {
    std::optional<int> stored;
    SystemLanguage expected;
    const char* name;
};

class AppLanguage : public tests::ShellTest, public ::testing::WithParamInterface<StoredLanguage> {};

TEST_P(AppLanguage, ReadsTheStoredCodeOrEnglish) {
    // With nullopt the key stays absent, so that case covers the default and not a stored value.
    if (GetParam().stored) PlayerPrefs::SetInt("sa_l", *GetParam().stored);
    EXPECT_EQ(static_cast<int>(App::Language()), static_cast<int>(GetParam().expected));
    // Reading never writes.
    EXPECT_EQ(PlayerPrefs::HasKey("sa_l"), GetParam().stored.has_value());
    EXPECT_FALSE(PlayerPrefs::HasKey("sa_cl"));
}

// 0 and 42 are the ends of the accepted range. The values just outside, -1 and 43, and the distant
// 99 fall back to English, while the key stays in the preferences.
INSTANTIATE_TEST_SUITE_P(Cases, AppLanguage,
                         ::testing::Values(StoredLanguage{std::nullopt, SystemLanguage::English, "nothing stored"},
                                           StoredLanguage{22, SystemLanguage::Japanese, "Japanese"},
                                           StoredLanguage{23, SystemLanguage::Korean, "Korean"},
                                           StoredLanguage{0, SystemLanguage::Afrikaans, "first code"},
                                           StoredLanguage{42, SystemLanguage::Unknown, "last code"},
                                           StoredLanguage{43, SystemLanguage::English, "the none value"},
                                           StoredLanguage{99, SystemLanguage::English, "past the end"},
                                           StoredLanguage{-1, SystemLanguage::English, "negative"}),
                         tests::ByName());

using AppLanguageChange = tests::ShellTest;

TEST_F(AppLanguageChange, TheSameLanguageWritesNeitherKeyAndANewOneWritesBoth) {
    // Nothing is stored, so Language() gives the English default; setting it again must not turn
    // that default into a stored choice.
    App::SetLanguage(App::Language());
    EXPECT_FALSE(PlayerPrefs::HasKey("sa_l"));
    EXPECT_FALSE(PlayerPrefs::HasKey("sa_cl"));
    EXPECT_FALSE(App::IsChangedLanguage());

    App::SetLanguage(SystemLanguage::Korean);
    EXPECT_EQ(PlayerPrefs::GetInt("sa_l"), 23);
    EXPECT_EQ(PlayerPrefs::GetInt("sa_cl"), 1);
    EXPECT_TRUE(App::IsChangedLanguage());
    // Drops what the process remembers, so the 23 below has to come from the preferences, as after
    // a restart.
    App::ResetProcessState();
    EXPECT_EQ(static_cast<int>(App::Language()), 23);
}

// ---- Resolution presets -----------------------------------------------------------------------------

struct ResolutionCase {
    int displayWidth, displayHeight;
    int preset;
    int width, height;
    const char* name;
};

class AppResolution : public tests::ShellTest, public ::testing::WithParamInterface<ResolutionCase> {};

TEST_P(AppResolution, KeepsTheDisplaysShapeAtTheShortSide) {
    const ResolutionCase& c = GetParam();
    // Has to come before SetResolution, which works out the new size from the display's current
    // one.
    Screen::SetCurrentResolution({c.displayWidth, c.displayHeight, 60});
    App::SetResolution(static_cast<App::ResolutionType>(c.preset));
    EXPECT_EQ(Screen::width(), c.width);
    EXPECT_EQ(Screen::height(), c.height);
    EXPECT_TRUE(Screen::fullScreen());
}

// The preset gives the short side and the long side follows the display: 2560 x 1440 at 1080
// becomes 2560 * 1080 / 1440 = 1920 wide, and 1080 x 2340 at 720 becomes 2340 * 720 / 1080 = 1560
// high. A display whose short side is below the preset keeps its size, so a picture is not scaled
// up.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppResolution,
    ::testing::Values(ResolutionCase{1440, 2560, 3, 1080, 1920, "1080 on a portrait 1440 x 2560"},
                      ResolutionCase{2560, 1440, 3, 1920, 1080, "1080 on a landscape 2560 x 1440"},
                      ResolutionCase{720, 1280, 3, 720, 1280, "1080 on a smaller 720 x 1280 stays native"},
                      ResolutionCase{1280, 720, 3, 1280, 720, "1080 on a smaller landscape stays native"},
                      ResolutionCase{1440, 2560, 1, 720, 1280, "720 preset"},
                      ResolutionCase{1440, 2560, 2, 900, 1600, "900 preset"},
                      ResolutionCase{1440, 2560, 0, 1440, 2560, "native preset"},
                      ResolutionCase{1440, 2560, 7, 720, 1280, "an unknown preset is 720"},
                      ResolutionCase{1080, 2340, 1, 720, 1560, "tall phone truncates"},
                      ResolutionCase{1000, 1000, 2, 900, 900, "square counts as portrait"}),
    tests::ByName());

// ---- Start-up ---------------------------------------------------------------------------------------

using AppStartUp = tests::ShellTest;

TEST_F(AppStartUp, BringsTheServicesUpInOrderAndBecomesInitialised) {
    App* app = MakeApp();
    EXPECT_EQ(engine::Time::targetFrameRate, 60);
    // MakeApp alone does not finish start-up; the steps need frames, which the next call runs.
    EXPECT_FALSE(App::IsInitialized());
    const int frames = FramesUntilInitialized();
    ASSERT_GT(frames, 0);
    // One step every frame or two: at least eight frames from the first one to the end.
    EXPECT_GE(frames, 8);
    EXPECT_TRUE(shell::Analytics::Social().IsInitialized());
    // The social network first (initialised, activated, tracking on), then analytics with its first open.
    std::vector<std::string> order;
    // Flushes before reading, so that events still waiting to be written are in the list as well.
    shell::LocalAnalytics::Store()->Flush();
    // Keeps only the four events whose order matters, so others may come between them. The first
    // open is found by a part of its name, because the full name holds more than that.
    for (const auto& e : shell::LocalAnalytics::Store()->Events())
        if (e.name == "sdk_initialize" || e.name == "activate_app" || e.name == "advertiser_tracking" ||
            e.name.find("Firstopen") != std::string::npos)
            order.push_back(e.name);
    // Exactly four also means that none of them was logged twice.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], "sdk_initialize");
    EXPECT_EQ(order[1], "activate_app");
    EXPECT_EQ(order[2], "advertiser_tracking");
    EXPECT_NE(order[3].find("Firstopen"), std::string::npos);
    EXPECT_TRUE(app->gameObject()->keepAcrossLoads());
    EXPECT_EQ(App::singleton(), app);
}

TEST_F(AppStartUp, TheDependencyCheckFailsWhenTheAnalyticsStoreIsOnlyInMemory) {
    // Has to happen before MakeApp, because the check looks at the store during start-up. The
    // failure is only logged: the App must still become initialised.
    shell::LocalAnalytics::StartInMemory();
    engine::LogCapture log;
    MakeApp();
    EXPECT_GT(FramesUntilInitialized(), 0);
    EXPECT_TRUE(log.Contains(LogType::Error, "Could not resolve all Firebase dependencies UnavailableMissing"));
}

TEST_F(AppStartUp, AReleaseBuildNarrowsTheLogAndADevelopmentBuildKeepsIt) {
    MakeApp();
    EXPECT_EQ(engine::Debug::unityLogger().filterLogType, LogType::Error);
    // Both resets are needed: with the first App still registered, the second would destroy itself
    // and the filter would stay as the release build set it.
    engine::ResetRuntime();
    App::ResetProcessState();
    UseDev();
    MakeApp();
    EXPECT_EQ(engine::Debug::unityLogger().filterLogType, LogType::Log);
}

TEST_F(AppStartUp, AFailedDependencyCheckIsLoggedAndStartUpGoesOn) {
    // The data folder's place is taken by a file: the folder cannot be made.
    std::ofstream(dir / "blocked") << "not a folder";
    // A path below a regular file can't be created as a folder, whatever rights the test runs
    // with.
    engine::Application::persistentDataPath = (dir / "blocked" / "data").string();
    engine::LogCapture log;
    MakeApp();
    EXPECT_GT(FramesUntilInitialized(), 0);
    EXPECT_TRUE(log.Contains(LogType::Error, "Could not resolve all Firebase dependencies UnavailablePermission"));
}

TEST_F(AppStartUp, ACheckThatNeverAnswersIsGivenUpAfterFifteenSeconds) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    // The only probe blocks its worker thread until release is set. It holds references to the
    // mutex, condition and flag of this test, so the thread must be finished before they go out of
    // scope.
    AppServices::Get().dependencyProbes = [&] {
        return std::vector<shell::DependencyProbe>{{"stuck", shell::DependencyStatus::UnavailableOther, [&]() -> std::string {
                                                        std::unique_lock<std::mutex> lock(mutex);
                                                        released.wait(lock, [&] { return release; });
                                                        return {};
                                                    }}};
    };
    MakeApp();
    // Plain frames: nothing waits for the stuck thread.
    for (int i = 0; i < 60 * 14 && !App::IsInitialized(); ++i) engine::FrameLoop::Get().Step(1.0f / 60.0f);
    // 60 * 14 frames of 1/60 s are 14 s, still short of the limit. The next loop adds up to 2 s,
    // so the two together place the limit between 14 and 16 s.
    EXPECT_FALSE(App::IsInitialized()) << "gave up before 15 s";
    for (int i = 0; i < 60 * 2 && !App::IsInitialized(); ++i) engine::FrameLoop::Get().Step(1.0f / 60.0f);
    EXPECT_TRUE(App::IsInitialized());
    {
        // The flag changes under the mutex the worker waits with; otherwise the worker could test
        // it, miss the notification and sleep on.
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    released.notify_all();
    // Comes after the release, because joining a worker that is still blocked would never return,
    // and before the locals it uses are destroyed.
    engine::ResetRuntime();  // joins the worker
}

// ---- Second App ---------------------------------------------------------------------------------------

TEST_F(AppStartUp, ASecondAppDestroysItselfAndInstallsNoSecondHandler) {
    App* first = MakeApp("First");
    Frames(2);
    engine::GameObject* later = engine::GameObject::Create("Second");
    later->AddComponent<App>();
    // Checked without running a frame: the second App gives way while it is being added, and takes
    // its game object with it.
    EXPECT_FALSE(later->IsAlive());
    EXPECT_EQ(App::singleton(), first);
    Frames(1);
    engine::LogCapture log;
    engine::Debug::LogError("one error");
    // A second handler would have written the same error twice, giving 2 entries.
    EXPECT_EQ(CrashEntries(dir), 1u);
}

// ---- The log handler ----------------------------------------------------------------------------------

struct Recorded final : shell::ErrorReporter {
    // Points into the fixture, because the App side takes ownership of the reporter while the test
    // reads the results. Both pointers must be set before the first call.
    std::vector<std::pair<std::string, std::string>>* extra;
    std::vector<std::string>* sent;
    void SetupAdditionalData(const std::string& title, const std::string& text) override { extra->emplace_back(title, text); }
    void SendToRemote(const std::string& condition, const std::string&) override { sent->push_back(condition); }
};

struct LogCase {
    LogType type;
    bool reported;
    const char* name;
};

class AppLogHandler : public tests::ShellTest, public ::testing::WithParamInterface<LogCase> {
protected:
    std::vector<std::pair<std::string, std::string>> extra;
    std::vector<std::string> sent;
    // Call it before MakeApp, as the App makes its reporter while starting. It has an effect only
    // together with UseDev, since a release build makes no reporter.
    void UseRecordingReporter() {
        AppServices::Get().makeErrorReporter = [this] {
            auto r = std::make_unique<Recorded>();
            r->extra = &extra;
            r->sent = &sent;
            return std::unique_ptr<shell::ErrorReporter>(std::move(r));
        };
    }
};

TEST_P(AppLogHandler, PassesOnlyErrorsAndExceptions) {
    // A development build is needed twice over: only there is a reporter made, and only there does
    // the logger's filter let information and warnings through, so that the handler itself has to
    // turn them away.
    UseDev();
    UseRecordingReporter();
    App* app = MakeApp();
    ASSERT_TRUE(app->hasErrorReporter());
    engine::LogCapture quiet;
    engine::Debug::Write(GetParam().type, "the message");
    // Crash log and reporter must agree: a reported type gives one entry in each, any other type
    // none.
    EXPECT_EQ(CrashEntries(dir), GetParam().reported ? 1u : 0u);
    EXPECT_EQ(sent.size(), GetParam().reported ? 1u : 0u);
    if (GetParam().reported) {
        EXPECT_NE(ReadFile(dir / "crash.log").find("the message"), std::string::npos);
        EXPECT_EQ(sent[0], "the message");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AppLogHandler,
                         ::testing::Values(LogCase{LogType::Log, false, "information"}, LogCase{LogType::Warning, false, "warning"},
                                           LogCase{LogType::Assert, false, "assert"}, LogCase{LogType::Error, true, "error"},
                                           LogCase{LogType::Exception, true, "exception"}),
                         tests::ByName());

TEST_F(AppLogHandler, ADevelopmentReporterGetsTheDeviceLinesAndAReleaseBuildHasNone) {
    UseDev();
    UseRecordingReporter();
    MakeApp();
    // The device lines are handed over while the App starts; no error has to be logged first.
    ASSERT_EQ(extra.size(), 3u);
    EXPECT_EQ(extra[0].first, "Device Name");
    EXPECT_EQ(extra[1].first, "Device Model");
    EXPECT_EQ(extra[2].first, "Operating System");
    EXPECT_EQ(extra[0].second, engine::SystemInfo::deviceName());

    engine::ResetRuntime();
    App::ResetProcessState();
    UseRelease();
    App* release = MakeApp();
    EXPECT_FALSE(release->hasErrorReporter());
    engine::Debug::LogError("in a release build");
    // Still 0 over both Apps: the release error must not reach the reporter, but it still goes
    // into the crash log, as the next check shows.
    EXPECT_EQ(sent.size(), 0u);
    EXPECT_EQ(CrashEntries(dir), 1u);
}

TEST(CrashLogFile, RotatesBySizeAndKeepsTheOlderPart) {
    // The process id keeps test runs going on at the same time out of each other's folder, and the
    // removal clears what an earlier run with the same id left.
    const fs::path dir = fs::temp_directory_path() / ("crashlog-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    shell::CrashLog log(dir, 200);
    // The messages come to 170 bytes (ten of 14 and two of 15) and their 16-character stamps to
    // 192 more, so twelve entries can't fit into 200 bytes and at least one rotation must happen.
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(log.Log("entry number " + std::to_string(i)));
    EXPECT_TRUE(fs::exists(dir / "crash.log.1"));
    EXPECT_LE(fs::file_size(dir / "crash.log"), 200u);
    // The newest entry belongs in the current file, not in the part that was moved aside.
    EXPECT_NE(ReadFile(dir / "crash.log").find("entry number 11"), std::string::npos);
    fs::remove_all(dir);
}

// ---- Background and return ------------------------------------------------------------------------------

// An SDK that is not up (the local one is, as soon as it is asked).
struct SdkDown final : shell::SocialEvents {
    // The counter belongs to the test, because the object itself is handed over to Analytics as a
    // shared pointer.
    int* activations;
    explicit SdkDown(int* n) : activations(n) {}
    bool IsInitialized() const override { return false; }
    // Drops the callback, so start-up must not wait for an answer from the network: the case that
    // uses this class still expects the App to become initialised.
    void Init(std::function<void()>) override {}
    // Counts even though the SDK reports itself as down, so that an activation which ignored
    // IsInitialized would show.
    void ActivateApp() override { ++*activations; }
    void SetAdvertiserTrackingEnabled(bool) override {}
    void LogAppEvent(const std::string&) override {}
};

struct ReturnCase {
    double awaySeconds;
    bool startedUp;
    bool sdkUp;
    bool activates;
    const char* name;
};

class AppReturn : public tests::ShellTest, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(AppReturn, ReactivatesTheSocialNetworkAfterMoreThanFiveSeconds) {
    const ReturnCase& c = GetParam();
    int downActivations = 0;
    if (!c.sdkUp) {
        // Keeps real services for events and game and swaps only the social one, before MakeApp,
        // so the App never meets the local network.
        auto local = shell::LocalAnalytics::StartWith(dir / "other.sqlite", std::nullopt);
        shell::Analytics::SetServices(local.events, local.game, std::make_shared<SdkDown>(&downActivations));
    }
    auto activations = [&] { return c.sdkUp ? static_cast<int>(Logged("activate_app").size()) : downActivations; };
    auto now = std::chrono::system_clock::time_point{} + std::chrono::hours(1000);
    // The lambda refers to the local variable, so moving now forward moves the App's clock and no
    // test has to wait for real time to pass.
    App::clock = [&] { return now; };
    App* app = MakeApp();
    if (c.startedUp) {
        ASSERT_GT(FramesUntilInitialized(), 0);
    }
    // Start-up activates the network once by itself, so only the difference over the pause counts.
    const int before = activations();
    app->OnApplicationPause(true);
    // The seconds are a double and are converted to the clock's own ticks; a plain addition of
    // fractional seconds to the time point would not compile.
    now += std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(c.awaySeconds));
    app->OnApplicationPause(false);
    EXPECT_EQ(activations() - before, c.activates ? 1 : 0);
}

// The limit is strict: 5.0 s away does nothing, 5.1 s activates. The last two cases stay away for
// 5.1 s as well, so only the unfinished start-up or the missing network can hold the activation
// back.
INSTANTIATE_TEST_SUITE_P(Cases, AppReturn,
                         ::testing::Values(ReturnCase{5.0, true, true, false, "exactly 5 s"},
                                           ReturnCase{5.1, true, true, true, "5.1 s"},
                                           ReturnCase{600.0, true, true, true, "ten minutes"},
                                           ReturnCase{1.0, true, true, false, "one second"},
                                           ReturnCase{5.1, false, true, false, "before start-up finished"},
                                           ReturnCase{5.1, true, false, false, "social network not up"}),
                         tests::ByName());

// ---- Release version rules --------------------------------------------------------------------------------

struct VersionCase {
    const char* version;
    bool dev;
    bool quits;
    const char* name;
};

class AppVersion : public tests::ShellTest, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(AppVersion, AReleaseBuildQuitsUnlessMajorMinorZero) {
    const VersionCase& c = GetParam();
    if (c.dev) UseDev();
    // Set after UseDev and before MakeApp, so the App starts with the version of the case.
    engine::Application::version = c.version;
    MakeApp();
    ASSERT_GT(FramesUntilInitialized(), 0);
    // A few more frames after start-up, so that a quit requested right after its end is seen too.
    Frames(3);
    EXPECT_EQ(engine::Application::quitRequested(), c.quits);
    const auto logged = Logged("invalid_ver");
    if (c.quits) {
        ASSERT_EQ(logged.size(), 1u);
        // The parameters are stored as a JSON array of name and value pairs, so the first element
        // for 1.4.1 is ["version", "1.4.1"].
        EXPECT_EQ(nlohmann::json::parse(logged[0].params)[0], nlohmann::json::array({"version", c.version}));
    } else {
        EXPECT_TRUE(logged.empty());
    }
}

// To pass, a version needs three parts with the last being the text "0". That 1.4.00 quits shows
// that the last part is not compared as a number.
INSTANTIATE_TEST_SUITE_P(Cases, AppVersion,
                         ::testing::Values(VersionCase{"1.4.0", false, false, "1.4.0 passes"},
                                           VersionCase{"1.4.1", false, true, "1.4.1 quits"},
                                           VersionCase{"1.4", false, true, "1.4 quits"},
                                           VersionCase{"1.4.0.2", false, true, "1.4.0.2 quits"},
                                           VersionCase{"1.4.00", false, true, "1.4.00 quits"},
                                           VersionCase{"1.4.1", true, false, "development never checks"}),
                         tests::ByName());

TEST_F(AppVersion, TheBuildsOwnVersionIsOfTheFormThatPasses) {
    const std::string v = engine::Application::version;
    // Ties the project's own version to the rule above: a version such as 1.5.1 in the build
    // settings would make release builds quit at start, and this test fails before that.
    ASSERT_EQ(std::count(v.begin(), v.end(), '.'), 2) << v;
    EXPECT_EQ(v.substr(v.rfind('.')), ".0") << v;
    EXPECT_EQ(MakeApp()->AppFootTail(), v);
}

// ---- Routines for others ----------------------------------------------------------------------------------

engine::Routine Count(int* n) {
    // Adds one as soon as it is started, before the first wait, and then one per frame. It never
    // ends by itself, so the count stands still only when the routine has been stopped.
    while (true) {
        ++*n;
        co_await engine::NextFrame();
    }
}

using AppRoutines = tests::ShellTest;

TEST_F(AppRoutines, RunOnTheLiveAppAndSwapAndRelease) {
    int a = 0, b = 0;
    {
        engine::LogCapture log;
        // Without an App the routine is not run at all: a is still 0, which is why the first start
        // below brings it to exactly 1.
        EXPECT_FALSE(App::StartRoutine(Count(&a)).IsRunning());
        EXPECT_TRUE(log.Contains(LogType::Error, "there is no App"));
    }
    MakeApp();
    engine::RoutineHandle handle = App::StartRoutine(Count(&a));
    EXPECT_EQ(a, 1);
    Frames(2);
    EXPECT_EQ(a, 3);
    // Stops the old routine and puts the new one into the same handle: a stays at 3, while b gets
    // 1 at the start and 2 from the frames.
    App::SwapRoutine(handle, Count(&b));
    Frames(2);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 3);
    // Swapping in an empty routine only stops the current one and leaves the handle invalid.
    App::SwapRoutine(handle, engine::Routine{});
    EXPECT_FALSE(handle.IsValid());
    handle = App::StartRoutine(Count(&a));
    // The start has already raised a from 3 to 4. The release comes before any frame, so the two
    // frames below must add nothing.
    App::ReleaseRoutine(handle);
    Frames(2);
    EXPECT_EQ(a, 4);
    EXPECT_FALSE(handle.IsValid());
}

}  // namespace
