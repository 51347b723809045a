#pragma once
// Runs the real hospital scene in-process through the headless host, as hospital-sim does, with the
// game's bot (or none) and an observer called before every frame. Each test gets its own data folder, so
// runs that share it play a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>

#include "app/AllTypes.h"
#include "engine/core/Log.h"
#include "engine/host/HeadlessHost.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/bot/Bot.h"

namespace e2e {

namespace fs = std::filesystem;

struct RunPlan {
    int frames = 600;
    float dt = 1.0f / 60.0f;
    float timeScale = 1.0f;
    int seed = 1;
    bool bot = true;  // the game's bot plays
    std::optional<fs::path> input = std::nullopt;  // scripted input, as hospital-sim --input reads it
};

class HospitalRun : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("hospital-e2e-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path dataDir = dir / "data";
    // The bot of the last run; it lives across runs of one test.
    game::HospitalBot bot;

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the scene; `observe` (may be empty) is called before every frame, after the bot has steered.
    // Returns the snapshot taken after the last frame.
    nlohmann::json Run(const RunPlan& plan, const std::function<void(int frame)>& observe = {}) {
        engine::HeadlessOptions options;
        // Straight into the hospital; the app's own start through the boot scene has its tests in tests/app.
        options.scene = "Hospital";
        options.frames = plan.frames;
        options.dt = plan.dt;
        options.timeScale = plan.timeScale;
        options.seed = plan.seed;
        options.input = plan.input;
        options.dataDir = dataDir;
        options.bot = true;  // the host calls our per-frame hook
        const fs::path snapshotFile = dir / "snapshot.json";
        options.snapshot = snapshotFile.string();
        const bool playing = plan.bot;
        auto registerTypes = [&] {
            app::RegisterAllTypes();
            engine::HeadlessHost::SetBot([&, playing](int frame) {
                if (playing) bot.Step(frame);
                if (observe) observe(frame);
            });
        };
        const int code = engine::HeadlessHost::Run(options, registerTypes);
        EXPECT_EQ(code, 0) << "the headless run failed";
        std::ifstream in(snapshotFile);
        if (!in) {
            ADD_FAILURE() << "no snapshot was written";
            return nlohmann::json::object();
        }
        return nlohmann::json::parse(in);
    }

    // Writes preferences into this test's store before a run, as an earlier game would have left them.
    void StorePrefs(const std::function<void()>& write) {
        engine::PlayerPrefs::Open(dataDir);
        write();
        engine::PlayerPrefs::Close();
    }

    // A store in which every unlock of the hospital was bought: the finished hospital.
    void StoreFinishedHospital() {
        StorePrefs([] {
            engine::PlayerPrefs::SetInt("Progression", 100);
            for (const char* name : {"Reception", "BedA1", "BedA2", "BedA3", "NurseA", "BedB1", "BedB2", "Receptionist",
                                     "BedB3", "NurseB", "ERNurse1", "BedE1", "BedE2", "BedE3", "ERNurse2", "NurseC"})
                engine::PlayerPrefs::SetInt(std::string("Unlocked_") + name, 1);
        });
    }

    static int Frames(float gameSeconds, const RunPlan& plan) {
        return static_cast<int>(gameSeconds / (plan.dt * plan.timeScale) + 0.5f);
    }

    // Log lines of these types are faults of the level or of the game.
    static bool IsProblem(engine::LogType type) {
        return type == engine::LogType::Error || type == engine::LogType::Warning ||
               type == engine::LogType::Exception || type == engine::LogType::Assert;
    }
    static std::string Problems(const engine::LogCapture& log) {
        std::string text;
        for (const auto& entry : log.entries())
            if (IsProblem(entry.type)) text += std::string(engine::LogTypeName(entry.type)) + ": " + entry.condition + "\n";
        return text;
    }
};

// The snapshot's entry of a named list element, or null.
inline const nlohmann::json* Named(const nlohmann::json& list, const std::string& name) {
    for (const auto& entry : list)
        if (entry.value("name", "") == name) return &entry;
    return nullptr;
}

}  // namespace e2e
