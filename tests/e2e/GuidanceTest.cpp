// The guidance arrow on the real hospital: the doctor picks up the starting money and buys the reception
// and the first bed in either order, then the game starts again on the same store. In every frame the
// arrow points at something still to do (a shown zone not yet paid) or at nothing, and a guided zone
// keeps the arrow until it is bought.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "game/bot/BotSteering.h"
#include "game/bot/BotWorld.h"
#include "game/player/PlayerManager.h"
#include "game/zones/MoneyZone.h"
#include "game/zones/UnlockZone.h"
#include "tests/e2e/HospitalRun.h"

namespace e2e {
namespace {

struct BuyOrder {
    const char* name;
    std::vector<std::string> unlocks;   // the unlocks to buy, in order
    std::vector<std::string> guidance;  // the targets the arrow is to show, in order
};

void PrintTo(const BuyOrder& order, std::ostream* os) { *os << order.name; }

// Watches the guidance target frame by frame and keeps the first fault.
class GuidanceWatch {
public:
    void Check(int frame, const std::string& run) {
        const game::PlayerManager* player = game::PlayerManager::Instance();
        const engine::Transform* target = player ? player->ObjectToPointAt() : nullptr;
        if (target) {
            const std::string name = target->gameObject()->name;
            if (targets.empty() || targets.back() != name) targets.push_back(name);
            const auto* zone = target->gameObject()->GetComponent<game::UnlockZone>();
            if (!target->gameObject()->activeInHierarchy()) Fail(frame, run, "the arrow points at hidden " + name);
            else if (zone && zone->IsPaid()) Fail(frame, run, "the arrow points at paid " + name);
            if (zone && std::find(guided_.begin(), guided_.end(), zone) == guided_.end()) guided_.emplace_back(zone);
            return;
        }
        for (const engine::Ref<game::UnlockZone>& zone : guided_)
            if (zone && zone->gameObject()->activeInHierarchy() && !zone->IsPaid())
                Fail(frame, run, "the arrow left " + zone->gameObject()->name + " before it was bought");
    }

    std::vector<std::string> targets;  // the targets in the order they came
    std::string fault;

private:
    void Fail(int frame, const std::string& run, const std::string& what) {
        if (fault.empty()) fault = run + " frame " + std::to_string(frame) + ": " + what;
    }
    std::vector<engine::Ref<game::UnlockZone>> guided_;  // the unlock zones the arrow has pointed at
};

class Guidance : public HospitalRun, public ::testing::WithParamInterface<BuyOrder> {
protected:
    // Where the doctor goes now: the starting money while it lies there, then the unlocks of the order
    // one by one (`bought` counts those done); null while the next one is not open yet.
    static const game::Zone* NextGoal(const game::BotWorld& world, const BuyOrder& order, size_t& bought) {
        if (const game::Zone* start = world.StartMoney()) return start;
        while (bought < order.unlocks.size() && engine::PlayerPrefs::GetInt("Unlocked_" + order.unlocks[bought]) == 1)
            ++bought;
        if (bought == order.unlocks.size()) return nullptr;
        for (const game::UnlockZone* zone : world.UnlockZones())
            if (zone->transform()->parent()->gameObject()->name == "Unlock_" + order.unlocks[bought]) return zone;
        return nullptr;
    }
};

TEST_P(Guidance, PointsOnlyAtWhatIsStillToDoWhateverTheBuyingOrder) {
    const BuyOrder& order = GetParam();
    GuidanceWatch watch;
    engine::LogCapture log;
    game::BotWorld world;
    game::BotSteering steering;
    size_t bought = 0;
    Run({.frames = Frames(60.0f, RunPlan{}), .bot = false}, [&](int frame) {
        watch.Check(frame, "first game");
        game::PlayerControl* player = game::BotWorld::Player();
        if (player && !world.gathered()) world.Gather();
        if (!player || !game::BotWorld::CanControl()) {
            engine::Input::SetJoystickDirection(engine::Vector2(0.0f, 0.0f));
            steering.Reset();
            return;
        }
        const game::Zone* goal = NextGoal(world, order, bought);
        engine::Input::SetJoystickDirection(goal ? steering.Steer(*player, game::BotWorld::StandPoint(*goal),
                                                                  engine::Time::deltaTime)
                                                 : engine::Vector2(0.0f, 0.0f));
    });
    EXPECT_EQ(bought, order.unlocks.size()) << "the doctor did not buy every unlock of the case";
    EXPECT_EQ(watch.fault, "");
    EXPECT_THAT(watch.targets, ::testing::ElementsAreArray(order.guidance));

    // Starting again on what the first game stored: nothing guided is left to do.
    GuidanceWatch restart;
    nlohmann::json snapshot = Run({.frames = 120, .bot = false}, [&](int frame) { restart.Check(frame, "restart"); });
    EXPECT_EQ(restart.fault, "");
    EXPECT_EQ(snapshot["player"]["guidanceTarget"], nullptr);
    EXPECT_EQ(Problems(log), "");
}

INSTANTIATE_TEST_SUITE_P(Hospital, Guidance,
                         ::testing::Values(BuyOrder{"ReceptionFirst",
                                                    {"Reception", "BedA1"},
                                                    {"StartMoney", "ReceptionUnlockZone", "BedA1UnlockZone"}},
                                           BuyOrder{"BedFirst",
                                                    {"BedA1", "Reception"},
                                                    {"StartMoney", "ReceptionUnlockZone"}}),
                         [](const ::testing::TestParamInfo<BuyOrder>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
