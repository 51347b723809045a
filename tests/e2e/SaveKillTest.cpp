// A real game process killed at chosen writes of the store (between the keys of a paying frame, of an
// unlock's finish, of a banknote's arrival, during the starting stack's collection and a stack's
// emptying) and at random moments, then restarted on the same store, again and again. After every
// restart: the money, the banknotes laid out on the stacks and what the unlocks took add up to what had
// been earned at the kill (at most the one banknote in flight less), the progression and the unlock
// marks match the paid zones, and at the end the bot still finishes the hospital.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <map>
#include <random>
#include <thread>

#include "engine/scene/World.h"
#include "game/frame/MoneyManager.h"
#include "game/player/PlayerManager.h"
#include "game/zones/MoneyStack.h"
#include "game/zones/MoneyZone.h"
#include "game/zones/UnlockZone.h"
#include "tests/e2e/HospitalRun.h"

namespace e2e {
namespace {

constexpr int kPerBill = 5;          // assets/Settings/MoneyScriptable.json
constexpr int kLargestPayment = 100; // ER_Max: what one payment can add between two commits
constexpr int kSettledFrame = 2;     // the restart check looks after 3 frames, by when every Start has run
constexpr int kKilledRunFrames = 60 * 60 * 8;  // a kill point not reached within 8 game minutes is a fault

// Money + banknotes owed by the shown stacks + what the zones took: in the live game of this process.
long LiveWealth() {
    const game::PlayerManager* player = game::PlayerManager::Instance();
    if (!player) return -1;
    long wealth = player->TotalMoney();
    for (const game::MoneyStack* stack : engine::World::Get().FindObjectsOfType<game::MoneyStack>(true))
        if (stack->gameObject()->activeInHierarchy()) wealth += static_cast<long>(stack->Owed()) * kPerBill;
    for (const game::UnlockZone* zone : engine::World::Get().FindObjectsOfType<game::UnlockZone>(true))
        wealth += zone->totalNeeded() - zone->neededLeft();
    return wealth;
}

bool PlayerInZone(bool unlockZone, bool startingStack) {
    if (unlockZone) {
        for (const game::UnlockZone* zone : engine::World::Get().FindObjectsOfType<game::UnlockZone>(false))
            if (zone->IsPlayerInside()) return true;
        return false;
    }
    for (const game::MoneyZone* zone : engine::World::Get().FindObjectsOfType<game::MoneyZone>(false)) {
        const game::MoneyStack* stack = zone->moneyStack();
        if (zone->IsPlayerInside() && stack && (stack->gameObject()->name == "StartMoney") == startingStack) return true;
    }
    return false;
}

// Where a child kills itself: right after the n-th write that matches (inside a transaction that write
// has not landed), or at the first commit after it.
struct KillPoint {
    std::string what;
    std::function<bool(const std::string& key)> matches;
    int occurrence = 1;
    bool atCommit = false;
};

KillPoint Key(const std::string& key, int n, bool atCommit = false) {
    return {key + " #" + std::to_string(n) + (atCommit ? " landed" : ""), [key](const std::string& k) { return k == key; },
            n, atCommit};
}
KillPoint Ending(const std::string& suffix, int n, bool atCommit = false) {
    return {"*" + suffix + " #" + std::to_string(n) + (atCommit ? " landed" : ""),
            [suffix](const std::string& k) { return k.size() >= suffix.size() && k.ends_with(suffix); }, n, atCommit};
}
KillPoint Starting(const std::string& prefix, int n) {
    return {prefix + "* #" + std::to_string(n), [prefix](const std::string& k) { return k.starts_with(prefix); }, n};
}
// "Money" while the player pays into an unlock zone or takes banknotes from a stack.
KillPoint MoneyWhile(const std::string& doing, bool unlockZone, bool startingStack, int n) {
    return {"Money while " + doing + " #" + std::to_string(n),
            [=](const std::string& k) { return k == "Money" && PlayerInZone(unlockZone, startingStack); }, n};
}
// The same, counted only while the player pays into an unlock zone (the scene's start writes these keys too).
KillPoint WhilePaying(KillPoint point) {
    point.what += " while paying";
    point.matches = [inner = point.matches](const std::string& k) { return inner(k) && PlayerInZone(true, false); };
    return point;
}
KillPoint AnyWrite(int n) {
    return {"write #" + std::to_string(n), [](const std::string&) { return true; }, n};
}

struct Chain {
    std::string name;
    std::vector<KillPoint> kills;
    int randomMoments = 0;  // kills sent from outside after a random time, after the chosen ones
};

class SaveKills : public HospitalRun, public ::testing::WithParamInterface<Chain> {
protected:
    fs::path record = dir / "wealth.txt";

    // The case's name makes the folder a subfolder ("Name/Case"); its parent goes too.
    void TearDown() override {
        HospitalRun::TearDown();
        std::error_code ignored;
        fs::remove(dir.parent_path(), ignored);
    }

    // Plays on the store with the bot until the kill point and dies there. What has been earned goes to
    // the record, one line each time it grows, written straight to the file: the wealth once the scene
    // has settled (while it loads, stacks and zones wake one by one and a sum over them means nothing),
    // plus every payment since, seen as a stack's stored count going up, plus what a zone forgives when the
    // money runs out within a paying frame (its needed amount still drops to the frame's target): seen as
    // a zone's stored need dropping by more than the money just taken. Counted from the store's writes,
    // not from the game's own sums, so a game that makes money up in memory cannot hide it.
    void PlayUntil(const KillPoint& point) {
        const int fd = ::open(record.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
        auto put = [fd](const std::string& line) {
            if (::write(fd, line.data(), line.size()) < 0) _exit(5);
        };
        long earned = 0;
        std::map<std::string, int> owed;    // by stack key, as last stored
        std::map<std::string, int> needed;  // by zone key, as last stored
        int money = 0;
        int taken = 0;  // by the last write of the money
        int seen = 0;
        bool armed = false;
        bool settled = false;
        engine::PlayerPrefs::Observe({[&](const std::string& key) {
                                          if (!settled) return;
                                          const int now = engine::PlayerPrefs::GetInt(key);
                                          long more = 0;
                                          if (key == "Money") {
                                              taken = money - now;
                                              money = now;
                                          } else if (key.ends_with(game::MoneyStack::MONEY_LEFT_KEY)) {
                                              if (now > owed[key]) more = static_cast<long>(now - owed[key]) * kPerBill;
                                              owed[key] = now;
                                          } else if (key.ends_with("neededLeft") && needed.count(key)) {
                                              more = std::max(0, needed[key] - now - taken);
                                              needed[key] = now;
                                              taken = 0;
                                          }
                                          if (more > 0) {
                                              earned += more;
                                              put(std::to_string(earned) + "\n");
                                          }
                                          if (armed || !point.matches || !point.matches(key) || ++seen < point.occurrence)
                                              return;
                                          put("# " + key + "\n");
                                          if (!point.atCommit) raise(SIGKILL);
                                          armed = true;
                                      },
                                      [&] {
                                          if (armed) raise(SIGKILL);
                                      }});
        Run({.frames = point.matches ? kKilledRunFrames : 1 << 30}, [&](int frame) {
            if (frame != kSettledFrame) return;
            settled = true;
            earned = LiveWealth();
            for (const game::MoneyStack* stack : engine::World::Get().FindObjectsOfType<game::MoneyStack>(true))
                owed[stack->moneyKey()] = stack->Owed();
            for (const game::UnlockZone* zone : engine::World::Get().FindObjectsOfType<game::UnlockZone>(true))
                needed[zone->transform()->parent()->gameObject()->name + "neededLeft"] = zone->neededLeft();
            money = game::PlayerManager::Instance()->TotalMoney();
            put(std::to_string(earned) + "\n");
        });
        _exit(4);  // the kill point never came
    }

    // What had been earned at the kill, and the key written at the kill ("" if none).
    std::pair<long, std::string> LastRecorded() {
        std::ifstream in(record);
        std::string line, last, key;
        while (std::getline(in, line)) {
            if (line.starts_with("# ")) {
                key = line.substr(2);
            } else if (!line.empty()) {
                last = line;
            }
        }
        return {last.empty() ? -1 : std::stol(last), key};
    }

    // Runs `work` in a child process (the game never runs in the test's own process, so a fork never
    // copies its threads); answers how the child ended.
    static int InChild(const std::function<void()>& work, int killAfterMs = -1) {
        pid_t child = fork();
        if (child == 0) {
            work();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        if (killAfterMs >= 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
            kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return status;
    }

    // A few frames on the store as the last game left it, without the bot: what the restart lays out.
    nlohmann::json Restart() {
        const int status = InChild([&] { Run({.frames = 3, .bot = false}); });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the restart failed, status " << status;
        std::ifstream in(dir / "snapshot.json");
        return nlohmann::json::parse(in);
    }

    // Checks one restart against what had been earned at the kill.
    void CheckRestart(const nlohmann::json& after, long earned, long upperSlack, const std::string& where) {
        const nlohmann::json& prefs = after["prefs"];
        long wealth = prefs.value("Money", 0);
        for (const auto& stack : after["stacks"]) {
            if (!stack["active"]) continue;
            const int laid = stack["count"].get<int>() + stack["inFlight"].get<int>();
            EXPECT_EQ(laid, stack["owed"].get<int>()) << where << ": " << stack["name"] << " lays out what it owes";
            wealth += static_cast<long>(laid) * kPerBill;
        }
        int points = 0;
        int stillNeeded = 0;  // by the reception and the first bed, which bring the first income
        for (const auto& zone : after["zones"]) {
            if (zone["class"] != "UnlockZone") continue;
            const std::string name = zone["name"];
            const std::string thing = name.substr(0, name.size() - std::string("UnlockZone").size());
            const int needed = zone["neededLeft"];
            wealth += zone["price"].get<int>() - needed;
            if (zone["paid"]) points += zone["points"].get<int>();
            EXPECT_EQ(zone["paid"].get<bool>(), prefs.value("Unlocked_" + thing, 0) == 1)
                << where << ": the mark of " << thing << " says what its zone says";
            if (thing == "Reception" || thing == "BedA1") stillNeeded += needed;
        }
        const bool startCollected = prefs.contains("StartMoneymoneyLeft") && prefs["StartMoneymoneyLeft"] == 0;
        EXPECT_EQ(prefs.value("Progression", -1), (startCollected ? 0 : -1) + points)
            << where << ": the progression is what the collected start and the paid zones gave";
        EXPECT_GE(wealth, earned - kPerBill) << where << ": money was lost";
        EXPECT_LE(wealth, earned + upperSlack) << where << ": money was made up";
        const long inHand = wealth - [&] {
            long paid = 0;
            for (const auto& zone : after["zones"])
                if (zone["class"] == "UnlockZone") paid += zone["price"].get<int>() - zone["neededLeft"].get<int>();
            return paid;
        }();
        EXPECT_GE(inHand, stillNeeded) << where << ": the first income can no longer be bought";
    }
};

TEST_P(SaveKills, NothingIsLostOrMadeUpAndTheGameCanStillBeFinished) {
    const Chain& chain = GetParam();
    int kills = 0;
    for (const KillPoint& point : chain.kills) {
        const int status = InChild([&] { PlayUntil(point); });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "kill " << kills + 1 << " (" << point.what << ") was never reached, status " << status;
        const auto [atKill, key] = LastRecorded();
        const std::string where = "after " + point.what + " (\"" + key + "\", kill " + std::to_string(kills + 1) + ")";
        ASSERT_GE(atKill, 0) << where;
        CheckRestart(Restart(), atKill, 0, where);
        ++kills;
        if (::testing::Test::HasFailure()) return;
    }
    std::mt19937 random(static_cast<unsigned>(chain.name.size()) * 7919u);
    for (int i = 0; i < chain.randomMoments; ++i) {
        const int ms = std::uniform_int_distribution<int>(300, 2500)(random);
        const int status = InChild([&] { PlayUntil({"a random moment", {}, 0, false}); }, ms);
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        const long atKill = LastRecorded().first;
        if (atKill < 0) continue;  // killed before the scene had loaded
        CheckRestart(Restart(), atKill, kLargestPayment, "after a kill at " + std::to_string(ms) + " ms");
        ++kills;
        if (::testing::Test::HasFailure()) return;
    }
    std::cout << "[ kills    ] " << chain.name << ": " << kills << " kills, then the bot plays on\n";

    // From what the kills left, the bot still opens the whole hospital.
    const int status = InChild([&] { Run({.frames = Frames(30.0f * 60.0f, RunPlan{})}); });
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    std::ifstream in(dir / "snapshot.json");
    const nlohmann::json finished = nlohmann::json::parse(in);
    EXPECT_EQ(finished["progression"]["value"], 100);
    for (const auto& zone : finished["zones"])
        if (zone["class"] == "UnlockZone") {
            EXPECT_TRUE(zone["paid"].get<bool>()) << zone["name"];
        }
}

std::vector<KillPoint> Repeat(const std::function<KillPoint(int)>& make, std::initializer_list<int> occurrences) {
    std::vector<KillPoint> points;
    for (int n : occurrences) points.push_back(make(n));
    return points;
}

std::vector<KillPoint> Join(std::initializer_list<std::vector<KillPoint>> parts) {
    std::vector<KillPoint> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<KillPoint> RandomWrites(unsigned seed, int count) {
    std::mt19937 random(seed);
    std::vector<KillPoint> points;
    for (int i = 0; i < count; ++i) points.push_back(AnyWrite(std::uniform_int_distribution<int>(1, 600)(random)));
    return points;
}

const Chain kChains[] = {
    // Each banknote of the starting stack: between the money and the count, after the count, after both
    // landed; its last banknote between the count and the progression it brings.
    {"StartingStack",
     Join({Repeat([](int n) { return MoneyWhile("collecting the start", false, true, n); }, {1, 3, 2, 5}),
           Repeat([](int n) { return Key("StartMoneymoneyLeft", n); }, {2, 4, 1}),
           Repeat([](int n) { return Key("StartMoneymoneyLeft", n, true); }, {3, 2}),
           {Key("Progression", 1), Key("Progression", 1), Key("StartMoneymoneyLeft", 1), Key("Progression", 1, true)}})},
    // Every key of the paying frames of the first two zones, whose price is exactly the starting money.
    {"PayingFrames",
     Join({Repeat([](int n) { return MoneyWhile("paying", true, false, n); }, {1, 2, 3, 5, 8, 13, 21, 34, 55, 89}),
           Repeat([](int n) { return Ending("neededLeft", n); }, {1, 4, 9, 16, 25, 36, 49, 64}),
           Repeat([](int n) { return Ending("timeLeft", n); }, {2, 6, 30, 70}),
           Repeat([](int n) { return Ending("timeLeft", n, true); }, {3, 11, 40})})},
    // An unlock's finish: its mark, the camera cut it starts, the progression it adds, what is left.
    {"UnlockFinish",
     Join({Repeat([](int n) { return WhilePaying(Starting("Unlocked_", n)); }, {1, 1}),
           {Ending("SwitchCam", 1), Ending("SwitchCam", 1, true)},
           Repeat([](int n) { return MoneyWhile("paying", true, false, n); }, {40, 60}),
           {WhilePaying(Starting("Unlocked_", 1)), Ending("neededLeft", 200)},
           Repeat([](int n) { return WhilePaying(Starting("Unlocked_", n)); }, {1, 2, 1, 1, 2}),
           Repeat([](int n) { return WhilePaying(Key("Progression", n)); }, {1, 2, 1}),
           {WhilePaying(Key("Progression", 1, true))}})},
    // A bed's and the reception's stacks as they are paid and emptied.
    {"StackEmptying",
     Join({{WhilePaying(Starting("Unlocked_", 2))},
           Repeat([](int n) { return MoneyWhile("emptying a stack", false, false, n); }, {1, 3, 7, 12, 20, 30, 45}),
           Repeat([](int n) { return Ending("StackmoneyLeft", n); }, {5, 15, 25, 40, 60}),
           Repeat([](int n) { return Ending("StackmoneyLeft", n, true); }, {10, 35})})},
    {"RandomWrites", RandomWrites(41, 14)},
    {"RandomMoments", {}, 12},
};

class Saves : public HospitalRun {};

// Banknotes lying on the stacks are the player's: after a clean quit the next game lays out every one of
// them, those still in the air at the quit included. The debug key M pays 20 onto every stack.
TEST_F(Saves, ACleanQuitKeepsTheBanknotesOnTheStacks) {
    StorePrefs([] {
        engine::PlayerPrefs::SetInt("Progression", 100);
        for (const char* name : {"Reception", "BedA1", "BedA2", "BedA3", "NurseA", "BedB1", "BedB2", "Receptionist",
                                 "BedB3", "NurseB", "ERNurse1", "BedE1", "BedE2", "BedE3", "ERNurse2", "NurseC"})
            engine::PlayerPrefs::SetInt(std::string("Unlocked_") + name, 1);
    });
    const fs::path input = dir / "input.json";
    std::ofstream(input) << R"({"events":[{"frame":5,"press":"M"},{"frame":6,"release":"M"}]})";
    const nlohmann::json before = Run({.frames = 12, .bot = false, .input = input});
    int paid = 0;
    int inAir = 0;
    for (const auto& stack : before["stacks"])
        if (stack["active"]) {
            EXPECT_EQ(stack["owed"], game::MoneyStack::DEBUG_BILLS) << stack["name"];
            paid += stack["owed"].get<int>();
            inAir += stack["inFlight"].get<int>();
        }
    ASSERT_GE(paid, 10 * game::MoneyStack::DEBUG_BILLS) << "every stack of the finished hospital is paid";
    ASSERT_GT(inAir, 0) << "the game should quit while banknotes fly";

    const nlohmann::json after = Run({.frames = 3, .bot = false});
    for (const auto& stack : after["stacks"])
        if (stack["active"]) {
            EXPECT_EQ(stack["count"], game::MoneyStack::DEBUG_BILLS) << stack["name"];
        }
}

// "paid" means paid: on a fresh game no zone is, shown or not yet shown; a paid zone stays paid hidden.
TEST_F(Saves, OnlyPaidZonesAreReportedPaid) {
    const nlohmann::json fresh = Run({.frames = 3, .bot = false});
    for (const auto& zone : fresh["zones"])
        if (zone["class"] == "UnlockZone") {
            EXPECT_FALSE(zone["paid"].get<bool>()) << zone["name"];
            EXPECT_EQ(zone["neededLeft"], zone["price"]) << zone["name"];
        }
    StorePrefs([] {
        engine::PlayerPrefs::SetInt("Unlock_BedA2neededLeft", 0);
        engine::PlayerPrefs::SetFloat("Unlock_BedA2timeLeft", 0.1f);
    });
    const nlohmann::json restored = Run({.frames = 3, .bot = false});
    const nlohmann::json* zone = Named(restored["zones"], "BedA2UnlockZone");
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE((*zone)["paid"].get<bool>());
}

void PrintTo(const Chain& chain, std::ostream* out) { *out << chain.name; }

INSTANTIATE_TEST_SUITE_P(Chains, SaveKills, ::testing::ValuesIn(kChains),
                         [](const ::testing::TestParamInfo<Chain>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
