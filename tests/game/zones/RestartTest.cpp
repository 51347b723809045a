// The headless host run twice on one data folder: money, progression and a half-paid unlock zone come
// back from the preference store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/host/HeadlessHost.h"
#include "engine/host/Snapshot.h"
#include "engine/input/Register.h"
#include "engine/physics/Register.h"
#include "engine/tween/Register.h"
#include "engine/ui/Register.h"
#include "engine/view/Register.h"
#include "game/frame/Register.h"
#include "game/player/Register.h"
#include "game/zones/Register.h"

namespace game::test {
namespace {

namespace fs = std::filesystem;

// Handed to the host as a callback in each run. The types are registered first and the snapshot
// sections of player and zones last.
void RegisterEverything() {
    engine::RegisterInputTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterTweenTypes();
    engine::RegisterUiTypes();
    engine::RegisterViewTypes();
    RegisterFrameTypes();
    RegisterPlayerTypes();
    RegisterZoneTypes();
    RegisterPlayerSnapshot();
    RegisterZoneSnapshot();
}

class HostRestart : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folder.
        // Removing it first clears what an earlier process with the same id may have left, which
        // would otherwise look like a saved game.
        dataDir = fs::temp_directory_path() / ("hospital-restart-" + std::to_string(::getpid()));
        fs::remove_all(dataDir);
    }
    void TearDown() override {
        engine::Snapshot::ClearSections();
        fs::remove_all(dataDir);
    }
    // Plays the given number of frames at 1/60 s and returns the snapshot written at the end. Both
    // runs share the data folder, which is what carries the state over; the snapshot file is
    // replaced by the second run.
    nlohmann::json Run(int frames) {
        engine::HeadlessOptions options;
        options.scene = "Restart";
        options.frames = frames;
        options.dt = 1.0f / 60.0f;
        options.dataDir = dataDir;
        // A relative path, so the test has to be started from the directory that contains "tests".
        options.assets = fs::path("tests/game/zones/fixtures/restart");
        options.snapshot = (dataDir / "snapshot.json").string();
        // EXPECT is used because ASSERT would need a function returning void.
        EXPECT_EQ(engine::HeadlessHost::Run(options, RegisterEverything), 0);
        std::ifstream in(*options.snapshot);
        return nlohmann::json::parse(in);
    }
    // Returns a reference into the snapshot passed in, so that snapshot must be a named object
    // that outlives the result. An absent zone throws, which fails the test.
    static const nlohmann::json& Zone(const nlohmann::json& snapshot, const std::string& name) {
        for (const auto& zone : snapshot.at("zones"))
            if (zone.at("name") == name) return zone;
        throw std::runtime_error("no zone " + name);
    }
    fs::path dataDir;
};

TEST_F(HostRestart, MoneyProgressionAndAHalfPaidZoneSurvive) {
    // 2.5 s standing on the starting stack (500 in banknotes of 10) and in a zone that takes 400 over 4 s.
    const nlohmann::json first = Run(150);
    const nlohmann::json& paying = Zone(first, "UnlockZone");
    const int money = first.at("player").at("money").get<int>();
    const int neededLeft = paying.at("neededLeft").get<int>();
    const float timeLeft = paying.at("timeLeft").get<float>();
    EXPECT_EQ(first.at("progression").at("value"), 0) << "the starting stack was collected";
    EXPECT_GT(money, 0);
    EXPECT_EQ(money + (400 - neededLeft), 500) << "what the zone took came out of the money";
    EXPECT_GT(neededLeft, 100);
    EXPECT_LT(neededLeft, 300);
    // The zone takes 100 per second, so time and amount left must agree: with 200 left, 4 x 200 /
    // 400 = 2 s remain.
    EXPECT_NEAR(timeLeft, 4.0f * static_cast<float>(neededLeft) / 400.0f, 0.05f);

    // One frame of the restarted game: shorter than the stand time, so nothing is paid in it.
    const nlohmann::json second = Run(1);
    const nlohmann::json& restored = Zone(second, "UnlockZone");
    EXPECT_EQ(second.at("player").at("money"), money);
    EXPECT_EQ(second.at("progression").at("value"), 0);
    // Group 0 is opened again from the stored value, without collecting the starting stack a
    // second time.
    EXPECT_EQ(second.at("progression").at("groupsOpened"), nlohmann::json::array({0}));
    EXPECT_EQ(restored.at("neededLeft"), neededLeft);
    EXPECT_FLOAT_EQ(restored.at("timeLeft").get<float>(), timeLeft);
    EXPECT_EQ(restored.at("paid"), false);
}

}  // namespace
}  // namespace game::test
