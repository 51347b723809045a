// Fuzzing of the asset loaders: a seeded loop mutates one data file at a time and plays the hospital
// scene for a few frames on it, in-process through the headless host. Every run must end as
// hospital-sim would, in exit 0 or in exit 2 with a reason: never a crash, an escaping exception or a
// hang (an alarm ends a run stuck for a minute). Under the sanitizer build the same loop finds memory
// faults.
//
//   HOSPITAL_FUZZ_RUNS   runs per group of files (default 150: about 15 s in all, what CI can afford)
//   HOSPITAL_FUZZ_SEED   first seed (default 1); run i of a group uses seed + i
//   HOSPITAL_FUZZ_KEEP   keep the work folder (with the last mutated file) after the test
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/AllTypes.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "tests/fuzz/AssetMutator.h"

namespace {

namespace fs = std::filesystem;

struct FileGroup {
    const char* name;
    std::vector<std::string> files;  // resource files, relative to the assets folder
};

std::vector<std::string> FilesIn(const fs::path& root, const std::string& folder, const std::string& extension) {
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(root / folder))
        if (entry.path().extension() == extension) files.push_back(folder + "/" + entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

long EnvNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

class AssetFuzz : public ::testing::TestWithParam<const char*> {
protected:
    const fs::path source = fs::path(HOSPITAL_SOURCE_ASSETS);
    const fs::path work = fs::temp_directory_path() / ("asset-fuzz-" + std::to_string(::getpid()) + "-" + GetParam());
    const fs::path assets = work / "assets";

    void SetUp() override {
        fs::remove_all(work);
        fs::create_directories(work);
        fs::copy(source, assets, fs::copy_options::recursive);
        engine::Debug::unityLogger().echoToStderr = false;
    }
    void TearDown() override {
        engine::Debug::unityLogger().echoToStderr = true;
        if (!std::getenv("HOSPITAL_FUZZ_KEEP")) fs::remove_all(work);
    }

    std::vector<std::string> Files() const {
        const std::string group = GetParam();
        if (group == "Scenes") return FilesIn(assets, "Scenes", ".json");
        if (group == "Templates") return FilesIn(assets, "Templates", ".json");
        if (group == "Controllers") return FilesIn(assets, "Controllers", ".controller");
        std::vector<std::string> settings = FilesIn(assets, "Settings", ".json");
        settings.push_back("ProjectSettings.json");
        for (const char* material : {"Materials/Banknote.json", "Materials/FloorLobby.json"}) settings.push_back(material);
        return settings;
    }

    // One run of the hospital scene on the current files, as hospital-sim does; its exit code.
    int Play() {
        engine::HeadlessOptions options;
        options.scene = "Hospital";
        options.frames = 3;
        options.dt = 0.05f;
        options.assets = assets;
        options.dataDir = work / "data";
        // Standard error would carry one reason per run; the reasons are not what is tested here.
        std::fflush(stderr);
        const int saved = ::dup(2);
        std::FILE* sink = std::fopen("/dev/null", "w");
        ::dup2(::fileno(sink), 2);
        const int code = engine::HeadlessHost::Run(options, app::RegisterAllTypes);
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        std::fclose(sink);
        return code;
    }
};

TEST_P(AssetFuzz, MutatedFilesEndInExitZeroOrTwo) {
    const std::vector<std::string> files = Files();
    ASSERT_FALSE(files.empty());
    const long runs = EnvNumber("HOSPITAL_FUZZ_RUNS", 150);
    const long seed = EnvNumber("HOSPITAL_FUZZ_SEED", 1);
    std::cout << "fuzzing " << files.size() << " files of " << GetParam() << " in " << work << ", " << runs
              << " runs from seed " << seed << std::endl;

    int refused = 0;
    const auto started = std::chrono::steady_clock::now();
    for (long i = 0; i < runs; ++i) {
        std::mt19937_64 random(static_cast<uint64_t>(seed + i));
        const std::string& file = files[random() % files.size()];
        const std::string original = ReadAll(source / file);
        const fuzz::Mutation mutation = fuzz::Mutate(original, random);
        WriteAll(assets / file, mutation.text);
        // What this run does, left beside the mutated file in case it never returns.
        WriteAll(work / "current-run.txt", "seed " + std::to_string(seed + i) + ": " + file + ": " + mutation.description + "\n");

        ::alarm(60);
        int code = -1;
        try {
            code = Play();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "seed " << seed + i << ", " << file << " (" << mutation.description
                          << "): an exception escaped the host: " << e.what();
        }
        ::alarm(0);
        if (code != 0 && code != 2)
            ADD_FAILURE() << "seed " << seed + i << ", " << file << " (" << mutation.description << "): exit " << code;
        if (code == 2) ++refused;
        WriteAll(assets / file, original);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << runs << " runs in " << seconds << " s (" << (seconds > 0 ? runs / seconds : 0.0) << " runs/s), "
              << refused << " refused with exit 2" << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Groups, AssetFuzz, ::testing::Values("Scenes", "Templates", "Controllers", "Settings"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
