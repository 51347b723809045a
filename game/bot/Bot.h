#pragma once
// A bot that plays the hospital through the joystick only, as a steady player would: it collects the
// starting money, admits patients at the reception while a bed is free, treats the patients lying in
// bed, picks up the money stacks, and pays the unlock zones it can afford, cheapest first. It walks
// around walls and furniture and stands still in a zone until the zone has done its work.
#include <string>

#include "engine/core/Vector2.h"
#include "engine/scene/Object.h"
#include "game/bot/BotMap.h"
#include "game/bot/BotSteering.h"
#include "game/bot/BotTimeline.h"
#include "game/bot/BotWorld.h"

namespace game {

class Zone;

enum class BotTaskKind { None, StartMoney, CollectMoney, Treat, Admit, Unlock, Wait };
const char* BotTaskName(BotTaskKind kind);

struct BotTask {
    BotTaskKind kind = BotTaskKind::None;
    engine::Ref<Zone> zone;   // where to stand; null for None
    float score = 0.0f;
};

class HospitalBot {
public:
    // Longest stand in one zone before the bot looks for something else (a zone that stopped working).
    static constexpr float MAX_STAND_TIME = 20.0f;
    // How much a metre of walking costs in a task's score.
    static constexpr float WALK_COST = 2.0f;
    // A task under way keeps this much over the others, so the bot does not dither between two.
    static constexpr float KEEP_BONUS = 30.0f;

    // One decision, before frame `frame`: feeds the joystick direction. Frame 0 starts a new run.
    void Step(int frame);

    const BotTask& CurrentTask() const { return task_; }
    BotTimeline& timeline() { return timeline_; }
    const BotWorld& world() const { return world_; }
    const BotMap& map() const { return map_; }

private:
    void Reset();
    // The best thing to do now, or None.
    BotTask Choose(const engine::Vector3& from) const;
    // The task can still be done (its zone in play and its reason still there).
    bool StillWorthDoing(const BotTask& task) const;
    float Score(BotTaskKind kind, const Zone& zone, const engine::Vector3& from) const;

    // Maps the floor again when the progression moved: every unlock and every level changes the furniture.
    void KeepMapCurrent();

    BotWorld world_;
    BotMap map_;
    int mappedProgression_ = 0;
    BotSteering steering_;
    BotTimeline timeline_;
    BotTask task_;
    float standTime_ = 0.0f;
};

// Registers the bot with the headless host (hospital-sim --bot). With the environment variable
// HOSPITAL_BOT_REPORT set to a file name, the bot also writes its timeline there as CSV while it plays.
void InstallBot();

}  // namespace game
