// The bot plays the real hospital from an empty data folder: the starting money, the first unlocks,
// patients admitted, treated and paying, a restart that brings everything back, and a long game that
// opens the whole hospital while the game's rules hold in every frame.
#include <gmock/gmock.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <map>

#include "engine/scene/World.h"
#include "game/hospital/PatientManager.h"
#include "game/player/PlayerManager.h"
#include "game/zones/MoneyStack.h"
#include "game/zones/ProgressionManager.h"
#include "game/zones/UnlockZone.h"
#include "tests/e2e/HospitalRun.h"
#include "tests/e2e/Invariants.h"

namespace e2e {
namespace {

constexpr int kUnlockCount = 16;
// A player walks to a pile of banknotes within minutes, even in the busiest hospital.
constexpr float kLongestUncollected = 300.0f;

class BotPlay : public HospitalRun {};

TEST_F(BotPlay, FreshGameGoesFromTheStartingMoneyToPaidTreatments) {
    Invariants invariants;
    engine::LogCapture log;
    float levelZeroAt = -1.0f;
    int firstBedPayment = -1;
    std::vector<std::string> guidance;  // the guidance targets in the order they came
    const fs::path report = dir / "report.csv";
    bot.timeline().StreamTo(report);
    const RunPlan plan{.frames = Frames(240.0f, RunPlan{})};
    nlohmann::json snapshot = Run(plan, [&](int frame) {
        invariants.Check(frame);
        if (const game::PlayerManager* player = game::PlayerManager::Instance()) {
            const engine::Transform* target = player->ObjectToPointAt();
            // Between two targets the guidance is empty for a frame; only the targets count.
            if (target && (guidance.empty() || guidance.back() != target->gameObject()->name))
                guidance.push_back(target->gameObject()->name);
        }
        const game::ProgressionManager* progression = game::ProgressionManager::Instance();
        if (levelZeroAt < 0.0f && progression && progression->ProgressLevel() >= 0) levelZeroAt = engine::Time::time;
        if (firstBedPayment < 0 && bot.timeline().healedWalkIns() > 0) firstBedPayment = frame;
    });
    EXPECT_TRUE(invariants.ok()) << invariants.failure();
    EXPECT_EQ(Problems(log), "");

    // The starting money is picked up at once and opens level 0.
    ASSERT_GE(levelZeroAt, 0.0f);
    EXPECT_LT(levelZeroAt, 5.0f);
    // The guidance leads from the starting money to the reception's and the first bed's unlock zones.
    EXPECT_THAT(guidance, ::testing::ElementsAre("StartMoney", "ReceptionUnlockZone", "BedA1UnlockZone"));
    EXPECT_EQ(snapshot["player"]["guidanceTarget"], nullptr) << "the guidance ends with the first bed";
    // Its 100 buys the reception and the first bed, within the first half minute.
    const game::BotTimeline& timeline = bot.timeline();
    EXPECT_GE(timeline.UnlockTime("Reception"), 0.0f);
    EXPECT_LT(timeline.UnlockTime("Reception"), 30.0f);
    EXPECT_GE(timeline.UnlockTime("BedA1"), 0.0f);
    EXPECT_LT(timeline.UnlockTime("BedA1"), 30.0f);
    // Four minutes pay for the rest of the first ward.
    EXPECT_GE(timeline.UnlockTime("BedA2"), 0.0f);
    EXPECT_GE(timeline.UnlockTime("BedA3"), 0.0f);

    // Patients were admitted and treated, and their payments were collected.
    EXPECT_GE(timeline.healedWalkIns(), 15);
    EXPECT_GE(firstBedPayment, 0);
    EXPECT_EQ(snapshot["reception"]["open"], true);
    int spent = 0;  // what the unlock zones took, paid or partly paid
    for (const auto& zone : snapshot["zones"])
        if (zone["class"] == "UnlockZone") spent += zone["price"].get<int>() - zone["neededLeft"].get<int>();
    EXPECT_GT(snapshot["player"]["money"].get<int>() + spent, 100 + 15 * 40 / 2) << "payments reach the doctor";
    EXPECT_TRUE(snapshot["prefs"].contains("FirstPatientSpawned"));

    // The report file holds the timeline as it was played.
    std::ifstream in(report);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, timeline.Csv());
    EXPECT_THAT(written, ::testing::StartsWith("time,event,name,money,progression\n0.00,start,,0,"));
    EXPECT_THAT(written, ::testing::HasSubstr(",unlock,Reception,"));
}

TEST_F(BotPlay, RestartRestoresMoneyProgressionAndEveryUnlock) {
    // The first game: seven and a half minutes of play, ended at once (the store is written as values change).
    const RunPlan first{.frames = Frames(450.0f, RunPlan{})};
    nlohmann::json before = Run(first);
    std::map<std::string, int> neededLeft;  // by zone key, as the game left it, for the zones it showed
    for (const auto& zone : before["zones"])
        if (zone["class"] == "UnlockZone" && zone["active"]) {
            const std::string name = zone["name"];  // "<thing>UnlockZone" under "Unlock_<thing>"
            neededLeft["Unlock_" + name.substr(0, name.size() - std::string("UnlockZone").size())] = zone["neededLeft"];
        }
    const std::vector<std::string> unlocked = bot.timeline().Unlocked();
    ASSERT_GE(unlocked.size(), 6u) << "the first game should have opened the first ward and more";

    // The second game, same data folder; the bot only looks (five frames move nothing that counts).
    std::map<std::string, int> restoredNeeded;
    std::map<std::string, bool> zoneShown;
    std::map<std::string, bool> restoredShown;
    nlohmann::json after = Run({.frames = 5, .bot = true}, [&](int frame) {
        if (frame != 4) return;
        for (const game::UnlockZone* zone : engine::World::Get().FindObjectsOfType<game::UnlockZone>(true)) {
            const std::string key = zone->transform()->parent()->gameObject()->name;
            zoneShown[key] = zone->gameObject()->activeInHierarchy();
            if (!zone->nameKey().empty()) restoredNeeded[key] = zone->neededLeft();
        }
        for (const std::string& name : unlocked) {
            const engine::GameObject* thing = engine::GameObject::Find(name);
            restoredShown[name] = thing && thing->activeInHierarchy();
        }
    });

    EXPECT_EQ(after["player"]["money"], before["player"]["money"]);
    std::vector<std::string> restored;
    for (const game::BotEvent& event : bot.timeline().events())
        if (event.event == "restored") restored.push_back(event.name);
    EXPECT_THAT(restored, ::testing::UnorderedElementsAreArray(unlocked));
    EXPECT_EQ(after["progression"]["value"], before["progression"]["value"]);
    EXPECT_EQ(after["progression"]["level"], before["progression"]["level"]);
    for (const std::string& name : unlocked) {
        EXPECT_TRUE(restoredShown[name]) << name << " is not back";
        EXPECT_FALSE(zoneShown["Unlock_" + name]) << "the zone of " << name << " shows again";
    }
    // Zones left unpaid or partly paid come back with what they still need.
    for (const auto& [key, needed] : neededLeft) {
        if (needed <= 0) continue;
        ASSERT_TRUE(restoredNeeded.count(key)) << key << " did not come back";
        EXPECT_EQ(restoredNeeded[key], needed) << key;
        EXPECT_TRUE(zoneShown[key]) << key;
    }
    // The beds are back in the free register, ready for the reception.
    for (const auto& bed : after["beds"])
        if (std::find(unlocked.begin(), unlocked.end(), bed["name"].get<std::string>()) != unlocked.end()) {
            EXPECT_NE(bed["state"], "locked") << bed["name"];
        }
}

// A whole game: the bot opens everything well within forty minutes of play, and the rules hold in every
// frame. Prints the timeline.
TEST_F(BotPlay, LongGameOpensTheWholeHospitalAndKeepsTheRules) {
    Invariants invariants;
    engine::LogCapture log;
    const RunPlan plan{.frames = Frames(40.0f * 60.0f, RunPlan{})};
    nlohmann::json snapshot = Run(plan, [&](int frame) { invariants.Check(frame); });
    EXPECT_TRUE(invariants.ok()) << invariants.failure();
    EXPECT_EQ(Problems(log), "");

    const game::BotTimeline& timeline = bot.timeline();
    std::cout << "[ timeline ] unlocks and levels (time in s, money, progression):\n";
    for (const game::BotEvent& event : timeline.events())
        if (event.event == "unlock" || event.event == "level") std::cout << "  " << game::BotTimeline::CsvRow(event) << "\n";
    std::cout << "[ timeline ] healed: " << timeline.healedWalkIns() << " walk-in, " << timeline.healedEmergencies()
              << " emergency; money at the end " << snapshot["player"]["money"] << "\n";

    EXPECT_EQ(static_cast<int>(timeline.Unlocked().size()), kUnlockCount);
    EXPECT_EQ(snapshot["progression"]["value"], 100);
    EXPECT_EQ(snapshot["progression"]["level"], 2);
    // Each new area was shown once by its camera cut.
    EXPECT_TRUE(snapshot["prefs"].contains("WardBOpeningSwitchCam"));
    EXPECT_TRUE(snapshot["prefs"].contains("EROpeningSwitchCam"));
    EXPECT_GT(timeline.healedEmergencies(), 10);
    EXPECT_GT(timeline.healedWalkIns(), 200);
    EXPECT_GT(invariants.checks(), plan.frames - 2);
}

// An hour from a fresh game at 20 frames a second, with a seed whose hospital keeps the doctor busy at
// the beds from half an hour on: every stack is still emptied again and again, none left to grow.
TEST_F(BotPlay, BusyHospitalStillHasEveryStackCollected) {
    std::map<std::string, float> heldSince, longestHeld;  // by stack: since when it holds banknotes
    const RunPlan plan{.frames = Frames(3600.0f, RunPlan{.dt = 0.05f}), .dt = 0.05f, .seed = 3};
    Run(plan, [&](int) {
        for (const game::MoneyStack* stack : engine::World::Get().FindObjectsOfType<game::MoneyStack>()) {
            const std::string& name = stack->gameObject()->name;
            if (stack->IsEmpty()) {
                heldSince.erase(name);
                continue;
            }
            const float since = heldSince.emplace(name, engine::Time::time).first->second;
            longestHeld[name] = std::max(longestHeld[name], engine::Time::time - since);
        }
    });
    EXPECT_EQ(bot.timeline().Unlocked().size(), static_cast<size_t>(kUnlockCount)) << "the hospital should be finished";
    ASSERT_FALSE(longestHeld.empty());
    for (const auto& [name, held] : longestHeld) EXPECT_LT(held, kLongestUncollected) << name << " was left for " << held << " s";
}

// Hours in the finished, busy hospital at 20 frames a second: the rules still hold in every frame and
// nothing is logged.
TEST_F(BotPlay, HoursInTheFinishedHospitalKeepTheRules) {
    StoreFinishedHospital();
    Invariants invariants;
    engine::LogCapture log;
    const RunPlan plan{.frames = Frames(2.0f * 3600.0f, RunPlan{.dt = 0.05f}), .dt = 0.05f};
    nlohmann::json snapshot = Run(plan, [&](int frame) { invariants.Check(frame); });
    EXPECT_TRUE(invariants.ok()) << invariants.failure();
    EXPECT_EQ(Problems(log), "");
    EXPECT_GT(bot.timeline().healedWalkIns(), 1000);
    EXPECT_GT(bot.timeline().healedEmergencies(), 150);
    std::cout << "[ hours ] healed " << bot.timeline().healedWalkIns() << " walk-in and "
              << bot.timeline().healedEmergencies() << " emergency patients in two hours; money "
              << snapshot["player"]["money"] << "\n";
}

}  // namespace
}  // namespace e2e
