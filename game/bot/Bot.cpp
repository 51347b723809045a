#include "game/bot/Bot.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/input/Input.h"
#include "game/hospital/Bed.h"
#include "game/hospital/PatientManager.h"
#include "game/hospital/ReceptionZone.h"
#include "game/player/PlayerControl.h"
#include "game/zones/ProgressionManager.h"
#include "game/zones/MoneyZone.h"
#include "game/zones/UnlockZone.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

namespace {
// Base values of the tasks before the walk is paid for: the starting money first, then patients in bed,
// then admissions and banknotes on the stacks; an unlock zone the money covers beats them all, as a
// player spends as soon as the money is there. A stack is worth more with every banknote on it, without
// a ceiling: in a hospital where a patient always waits in some bed, a pile that could never outweigh a
// treatment would never be picked up.
constexpr float kStartMoneyValue = 500.0f;
constexpr float kTreatValue = 120.0f;
constexpr float kAdmitValue = 100.0f;
constexpr float kUnlockValue = 150.0f;
constexpr float kPartialUnlockValue = 12.0f;
constexpr float kMoneyValue = 40.0f;
constexpr float kMoneyPerBill = 1.5f;
constexpr float kWaitValue = 1.0f;
// While walking the bot looks again this often.
constexpr int kRethinkFrames = 10;

float Distance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

bool Admitting(const ReceptionZone* reception) {
    const PatientManager* patients = PatientManager::Instance();
    return reception && !reception->ReceptionAIUnlocked() && patients && patients->QueueIndex() > 0 &&
           patients->BedCheck();
}
}  // namespace

const char* BotTaskName(BotTaskKind kind) {
    switch (kind) {
        case BotTaskKind::None: return "none";
        case BotTaskKind::StartMoney: return "startMoney";
        case BotTaskKind::CollectMoney: return "collectMoney";
        case BotTaskKind::Treat: return "treat";
        case BotTaskKind::Admit: return "admit";
        case BotTaskKind::Unlock: return "unlock";
        case BotTaskKind::Wait: return "wait";
    }
    return "none";
}

void HospitalBot::Reset() {
    world_.Clear();
    map_.Clear();
    mappedProgression_ = 0;
    steering_.Reset();
    steering_.UseMap(&map_);
    timeline_.Reset();
    task_ = {};
    standTime_ = 0.0f;
}

float HospitalBot::Score(BotTaskKind kind, const Zone& zone, const Vector3& from) const {
    const float walk = Distance(from, BotWorld::StandPoint(zone)) * WALK_COST;
    switch (kind) {
        case BotTaskKind::StartMoney: return kStartMoneyValue - walk;
        case BotTaskKind::Treat: return kTreatValue - walk;
        case BotTaskKind::Admit: return kAdmitValue - walk;
        case BotTaskKind::CollectMoney: {
            const auto& money = static_cast<const MoneyZone&>(zone);
            const int bills = money.moneyStack() ? money.moneyStack()->Count() : 0;
            return kMoneyValue + kMoneyPerBill * static_cast<float>(bills) - walk;
        }
        case BotTaskKind::Unlock: {
            const auto& unlock = static_cast<const UnlockZone&>(zone);
            // Cheaper first; a zone already partly paid is worth finishing.
            const float price = static_cast<float>(unlock.neededLeft());
            if (BotWorld::Money() >= unlock.neededLeft()) return kUnlockValue - walk - price / 100.0f;
            // Not enough money: pay a little into the zone nearest to done (money kept idle is wasted).
            return kPartialUnlockValue - walk * 0.1f - price / 100.0f;
        }
        case BotTaskKind::Wait: return kWaitValue - walk * 0.01f;
        case BotTaskKind::None: break;
    }
    return 0.0f;
}

BotTask HospitalBot::Choose(const Vector3& from) const {
    BotTask best;
    auto consider = [&](BotTaskKind kind, Zone* zone) {
        if (!zone) return;
        float score = Score(kind, *zone, from);
        if (task_.kind == kind && task_.zone.get() == zone) score += KEEP_BONUS;
        if (best.kind == BotTaskKind::None || score > best.score) best = {kind, engine::Ref<Zone>(zone), score};
    };

    if (MoneyZone* start = world_.StartMoney()) {
        consider(BotTaskKind::StartMoney, start);
        return best;
    }
    for (Bed* bed : world_.Beds())
        if (bed->CurrentPatient() && !world_.NurseTakesCareOf(*bed) && BotWorld::InPlay(bed->BedZone()))
            consider(BotTaskKind::Treat, bed->BedZone());
    ReceptionZone* reception = world_.Reception();
    if (Admitting(reception)) consider(BotTaskKind::Admit, reception);
    for (MoneyZone* zone : world_.MoneyZones())
        if (zone->moneyStack() && !zone->moneyStack()->IsEmpty()) consider(BotTaskKind::CollectMoney, zone);
    if (BotWorld::Money() > 0)
        for (UnlockZone* zone : world_.UnlockZones()) consider(BotTaskKind::Unlock, zone);
    // Nothing to do: wait at the reception for the next patient.
    if (best.kind == BotTaskKind::None && reception && !reception->ReceptionAIUnlocked())
        consider(BotTaskKind::Wait, reception);
    return best;
}

bool HospitalBot::StillWorthDoing(const BotTask& task) const {
    Zone* zone = task.zone.get();
    if (!BotWorld::InPlay(zone)) return false;
    switch (task.kind) {
        case BotTaskKind::StartMoney:
        case BotTaskKind::CollectMoney: {
            const MoneyStack* stack = static_cast<MoneyZone*>(zone)->moneyStack();
            // Standing on a stack that still receives banknotes: wait for them.
            return stack && (!stack->IsEmpty() || (steering_.Arrived() && stack->isProducing()));
        }
        case BotTaskKind::Treat: {
            const Bed* bed = static_cast<BedZone*>(zone)->bed();
            return bed && bed->CurrentPatient();
        }
        case BotTaskKind::Admit: return Admitting(static_cast<ReceptionZone*>(zone));
        case BotTaskKind::Unlock: return !static_cast<UnlockZone*>(zone)->IsPaid() && BotWorld::Money() > 0;
        case BotTaskKind::Wait: return false;
        case BotTaskKind::None: return false;
    }
    return false;
}

void HospitalBot::KeepMapCurrent() {
    const ProgressionManager* progression = ProgressionManager::Instance();
    const int now = progression ? progression->CurrentProgression() : 0;
    if (map_.built() && now == mappedProgression_) return;
    map_.Build();
    mappedProgression_ = now;
    steering_.Reset();
}

void HospitalBot::Step(int frame) {
    if (frame == 0) Reset();
    if (!world_.gathered()) {
        // The app starts in its boot scene: the bot waits until the hospital is there.
        if (!BotWorld::Player()) return;
        world_.Gather();
    }
    KeepMapCurrent();
    timeline_.Observe(world_, engine::Time::time);

    PlayerControl* player = BotWorld::Player();
    if (!player || !BotWorld::CanControl()) {
        // A camera shot holds the doctor: let go of the stick and plan afresh afterwards.
        engine::Input::SetJoystickDirection(Vector2::zero);
        steering_.Reset();
        return;
    }
    const Vector3 position = player->transform()->position();
    const float deltaTime = engine::Time::deltaTime;

    const bool working = task_.kind != BotTaskKind::None && StillWorthDoing(task_);
    const bool standing = working && steering_.Arrived();
    if (standing) {
        standTime_ += deltaTime;
    } else {
        standTime_ = 0.0f;
    }
    // Standing in a zone that still works: stay. Walking: look again now and then.
    const bool stayPut = standing && standTime_ < MAX_STAND_TIME;
    if (!stayPut && (!working || frame % kRethinkFrames == 0 || standTime_ >= MAX_STAND_TIME)) {
        BotTask next = Choose(position);
        if (standTime_ >= MAX_STAND_TIME && next.zone.get() == task_.zone.get()) next = {};
        if (next.zone.get() != task_.zone.get() || next.kind != task_.kind) {
            steering_.Reset();
            standTime_ = 0.0f;
        }
        task_ = next;
    }

    if (task_.kind == BotTaskKind::None || !task_.zone) {
        engine::Input::SetJoystickDirection(Vector2::zero);
        return;
    }
    engine::Input::SetJoystickDirection(steering_.Steer(*player, BotWorld::StandPoint(*task_.zone), deltaTime));
}

void InstallBot() {
    auto bot = std::make_shared<HospitalBot>();
    engine::HeadlessHost::SetBot([bot](int frame) {
        // The run's --report file (or HOSPITAL_BOT_REPORT) is known once the run has started.
        if (frame == 0) {
            if (auto report = engine::HeadlessHost::reportPath()) bot->timeline().StreamTo(*report);
            else if (const char* env = std::getenv("HOSPITAL_BOT_REPORT"); env && *env) bot->timeline().StreamTo(env);
        }
        bot->Step(frame);
    });
}

}  // namespace game
