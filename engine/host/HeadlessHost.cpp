/*
 * Runs the game from command-line options. Main parses the arguments and hands them to Run, which
 * works in a fixed order: reset, assets and settings, component types, input script, data store,
 * seed, scene, frames, then snapshot and summary. The options and the files they name are checked
 * before the first frame; only the snapshot file is first opened after the last one. The bot and
 * the report path are kept per process, not per run: the bot stays set between runs, while the
 * path is cleared when a run ends.
 */
#include "engine/host/HeadlessHost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include "engine/assets/ProjectSettings.h"
#include "engine/assets/Resources.h"
#include "engine/assets/SceneFile.h"
#include "engine/core/BackgroundWork.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/host/FrameCosts.h"
#include "engine/host/InputScript.h"
#include "engine/host/Snapshot.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
constexpr std::chrono::milliseconds kBackgroundWaitLimit{15000};

// A function-local static is built on first use, so SetBot also works from another file's static
// initialiser, before main.
HeadlessHost::Bot& TheBot() {
    static HeadlessHost::Bot bot;
    return bot;
}

std::optional<std::filesystem::path>& ReportPath() {
    static std::optional<std::filesystem::path> path;
    return path;
}

// Accepts the text only if the conversion used all of it: for an int, "1.5" stops after one
// character of three and is refused, not cut to 1. Bad text and values out of range both leave as
// std::invalid_argument, the type Main catches.
template <class T>
T ParseNumber(const std::string& flag, const std::string& text) {
    try {
        size_t used = 0;
        T value;
        if constexpr (std::is_same_v<T, int>) value = std::stoi(text, &used);
        else value = std::stof(text, &used);
        if (used != text.size()) throw std::invalid_argument("trailing");
        return value;
    } catch (const std::out_of_range&) {
        throw std::invalid_argument(flag + " " + text + " does not fit: " +
                                    (std::is_same_v<T, int> ? "at most 2147483647" : "beyond a single-precision number"));
    } catch (const std::exception&) {
        throw std::invalid_argument(flag + " expects a number, got '" + text + "'");
    }
}
}  // namespace

std::string HeadlessUsage(const std::string& program) {
    return "usage: " + program +
           " [--scene NAME|PATH] [--frames N] [--dt SECONDS] [--seed N] [--data-dir DIR] [--assets DIR]\n"
           "       [--input FILE] [--snapshot FILE|-] [--time-scale X] [--bot] [--report FILE] [--summary] [--help]\n"
           "Runs the game without a window for N frames of DT simulated seconds each, then writes a JSON\n"
           "snapshot of its state (frame, time, stored preferences, objects and the game's sections).\n"
           "--bot lets the game's bot play; --report FILE writes its timeline as CSV. --summary prints the\n"
           "frame cost (mean and 99th percentile) and how many times faster than real time the run went.\n";
}

// A repeated flag takes its last value. Ranges are checked here; rules that join two flags, such
// as --report needing --bot, are left to Run.
HeadlessOptions ParseHeadlessOptions(const std::vector<std::string>& args) {
    HeadlessOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Moves i on to the value, so the loop does not read it as a flag. The value is taken as
        // it stands, even with a leading dash, which lets --seed -5 through.
        auto value = [&]() -> std::string {
            if (i + 1 >= args.size()) throw std::invalid_argument(flag + " needs a value");
            return args[++i];
        };
        if (flag == "--help" || flag == "-h") options.help = true;
        else if (flag == "--scene") options.scene = value();
        else if (flag == "--frames") {
            options.frames = ParseNumber<int>(flag, value());
            if (options.frames < 0) throw std::invalid_argument("--frames must be 0 or more");
        } else if (flag == "--dt") {
            options.dt = ParseNumber<float>(flag, value());
            // Written as a negation because std::stof accepts "nan" and ordered comparisons with
            // NaN are false: a test for dt <= 0 would let it pass.
            if (!(options.dt > 0.0f) || options.dt > 10.0f) throw std::invalid_argument("--dt must be above 0 and at most 10 seconds");
        } else if (flag == "--seed") options.seed = ParseNumber<int>(flag, value());
        else if (flag == "--data-dir") options.dataDir = value();
        else if (flag == "--assets") options.assets = value();
        else if (flag == "--input") options.input = value();
        else if (flag == "--snapshot") options.snapshot = value();
        else if (flag == "--time-scale") {
            options.timeScale = ParseNumber<float>(flag, value());
            if (!(options.timeScale >= 0.0f) || options.timeScale > 100.0f) throw std::invalid_argument("--time-scale must be 0 to 100");
        } else if (flag == "--bot") options.bot = true;
        else if (flag == "--report") options.report = value();
        else if (flag == "--summary") options.summary = true;
        else throw std::invalid_argument("unknown flag '" + flag + "'");
    }
    return options;
}

void HeadlessHost::SetBot(Bot bot) { TheBot() = std::move(bot); }
std::optional<std::filesystem::path> HeadlessHost::reportPath() { return ReportPath(); }

int HeadlessHost::Run(const HeadlessOptions& options, const TypeRegistration& registerTypes) {
    // Whatever the outcome, the next run in this process starts from nothing: no scene, no cached
    // asset, no open store.
    struct Cleanup {
        // The scene goes first, while the assets and the store its objects may use are still
        // there.
        ~Cleanup() {
            ResetRuntime();
            ReportPath().reset();
            Resources::UnloadAll();
            PlayerPrefs::Close();
        }
    } cleanup;
    auto failure = [](const std::string& reason) {
        const auto lock = LockStandardError();  // not into the sound device's held-back output
        std::fprintf(stderr, "hospital-sim: %s\n", reason.c_str());
        return 2;
    };

    ResetRuntime();
    if (options.assets) {
        if (!std::filesystem::is_directory(*options.assets)) return failure("no assets folder at " + options.assets->string());
        Resources::SetRoot(*options.assets);
    }
    try {
        LoadProjectSettings();
    } catch (const std::exception& e) {
        return failure(e.what());
    }
    if (registerTypes) registerTypes();
    InstallSceneLoader();

    std::optional<InputScript> script;
    if (options.input) {
        try {
            script = InputScript::Load(*options.input);
        } catch (const std::exception& e) {
            return failure(e.what());
        }
    }
    if (options.bot && !TheBot()) return failure("--bot: this build has no bot");
    if (options.report && !options.bot) return failure("--report needs --bot: the timeline is the bot's");
    if (options.report) {
        // Append mode shows whether the file can be opened for writing, creating it if needed,
        // without emptying one that exists. A bad path then fails here and not after a long run.
        std::ofstream probe(*options.report, std::ios::app);
        if (!probe) return failure("cannot write the report to " + options.report->string());
    }
    ReportPath() = options.report;

    Application::persistentDataPath = PlayerPrefs::ResolveDataDir(options.dataDir).string();
    PlayerPrefs::Open(Application::persistentDataPath);
    // Seeded before the scene loads, so draws from Random made while loading also follow the seed.
    Random::InitState(options.seed);

    std::string scene = options.scene;
    if (scene.empty()) {
        if (SceneManager::buildScenes().empty()) return failure("no scene given and the build list is empty");
        scene = SceneManager::buildScenes().front().name;
    }
    try {
        SceneManager::LoadSceneNow(scene);
    } catch (const std::exception& e) {
        return failure(e.what());
    }

    // Set after loading, so the option overrides a scale that code set during the load.
    Time::timeScale = options.timeScale;
    using Clock = std::chrono::steady_clock;
    FrameCosts costs;
    // A quit request is seen between frames: the frame that makes it finishes, and the snapshot
    // and summary still follow.
    for (int frame = 0; frame < options.frames && !Application::quitRequested(); ++frame) {
        // Input goes in before Step because the frame loop samples it at the start of the frame.
        // The bot acts after the script, so where both set the same key the frame sees the bot's
        // state.
        if (script) script->Apply(frame);
        if (options.bot) TheBot()(frame);
        // The clock surrounds Step alone, which leaves the script, the bot and the wait for
        // background work out of the cost.
        auto start = Clock::now();
        FrameLoop::Get().Step(options.dt);
        costs.Add(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // Simulated frames do not outrun the threads they wait for (see BackgroundWork.h).
        if (BackgroundWork::Pending() > 0 && !BackgroundWork::WaitUntilIdle(kBackgroundWaitLimit))
            std::fprintf(stderr, "hospital-sim: background work still running after %lld s; frames go on\n",
                         static_cast<long long>(kBackgroundWaitLimit.count() / 1000));
    }

    // Taken only when asked for: on a big scene it costs as much as a launch.
    const nlohmann::json snapshot = options.snapshot || options.summary ? Snapshot::Take() : nlohmann::json::object();
    if (options.snapshot) {
        const std::string text = snapshot.dump(2) + "\n";
        if (*options.snapshot == "-") {
            std::cout << text;
        } else {
            std::ofstream out(*options.snapshot, std::ios::binary);
            if (!out || !(out << text)) {
                return failure("cannot write the snapshot to " + *options.snapshot);
            }
        }
    }
    if (options.summary) {
        const int frames = Time::frameCount;
        std::printf("hospital-sim: scene '%s', %d frames, %.1f s of game time, %zu objects\n",
                    SceneManager::GetActiveScene().name.c_str(), frames, Time::time, World::Get().SceneObjects().size());
        // The speed compares milliseconds with milliseconds: 10 s of game time over 50 ms of total
        // cost is 10000 / 50 = 200x. Without frames it is 0, not a division by zero.
        std::printf("frame cost: %.3f ms mean, %.3f ms 99th percentile, %.3f ms max; %.0fx faster than real time\n",
                    costs.mean(), costs.Percentile(0.99), costs.max(),
                    costs.total() > 0.0 ? Time::time * 1000.0 / costs.total() : 0.0);
        for (auto it = snapshot.begin(); it != snapshot.end(); ++it) {
            // These three are already covered by the first summary line, the objects as a count.
            if (it.key() == "objects" || it.key() == "frame" || it.key() == "time") continue;
            std::string line = it.value().dump();
            // Keeps 157 bytes and adds three dots, so a cut line has exactly 160; a line of 160
            // stays whole.
            if (line.size() > 160) line = line.substr(0, 157) + "...";
            std::printf("%s: %s\n", it.key().c_str(), line.c_str());
        }
    }
    World::Get().BroadcastApplicationQuit();
    return 0;
}

int HeadlessHost::Main(int argc, char** argv, const TypeRegistration& registerTypes) {
    std::vector<std::string> args(argv + 1, argv + argc);
    HeadlessOptions options;
    try {
        options = ParseHeadlessOptions(args);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "hospital-sim: %s (see --help)\n", e.what());
        return 2;
    }
    // Looked at only after all arguments have parsed, so --help beside an unknown flag still ends
    // with the error and exit code 2.
    if (options.help) {
        std::fputs(HeadlessUsage(argc > 0 ? argv[0] : "hospital-sim").c_str(), stdout);
        return 0;
    }
    return Run(options, registerTypes);
}

}  // namespace engine
