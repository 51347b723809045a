#pragma once
// The headless host: loads a scene, runs frames at a fixed simulated frame time with a seeded random
// source, feeds scripted input (or a bot), and writes a JSON snapshot. Tests, bots, benchmarks and
// reviewers drive the game through it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct HeadlessOptions {
    std::string scene;                       // name in the build list or a resource path; empty: the first scene
    int frames = 600;
    float dt = 1.0f / 60.0f;
    int seed = 1;
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> assets;
    std::optional<std::filesystem::path> input;
    std::optional<std::string> snapshot;     // a file, or "-" for standard output
    std::optional<std::filesystem::path> report;  // where the bot writes its timeline (CSV)
    float timeScale = 1.0f;
    bool bot = false;
    bool summary = false;
    bool help = false;
};

// Throws std::invalid_argument with a one-line reason for a bad flag.
HeadlessOptions ParseHeadlessOptions(const std::vector<std::string>& args);
std::string HeadlessUsage(const std::string& program);

class HeadlessHost {
public:
    // Registers the component types of every library the program links.
    using TypeRegistration = std::function<void()>;
    // Plays the game: called before every frame with the frame index (0 = the first).
    using Bot = std::function<void(int frame)>;

    static void SetBot(Bot bot);
    // The --report file of the run in progress, for the bot's timeline; empty when none was asked for.
    static std::optional<std::filesystem::path> reportPath();

    // Runs the options; returns the process exit code (0, or 2 for bad input with a one-line reason on
    // standard error).
    static int Run(const HeadlessOptions& options, const TypeRegistration& registerTypes);
    static int Main(int argc, char** argv, const TypeRegistration& registerTypes);
};

}  // namespace engine
