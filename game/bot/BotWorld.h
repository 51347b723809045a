#pragma once
// What the bot sees of the hospital: the zones it can stand in and the state around them. The scene's
// zones, beds and nurses are gathered once per run (unlocked ones are only hidden until then); each
// question asks whether they are in play now.
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Object.h"

namespace game {

class Bed;
class MoneyStack;
class MoneyZone;
class NurseAIControl;
class PlayerControl;
class ReceptionZone;
class UnlockZone;
class Zone;

class BotWorld {
public:
    // Gathers the scene's zones, beds and nurses (also the hidden ones).
    void Gather();
    void Clear();
    bool gathered() const { return gathered_; }

    // The doctor, or null (no player manager or no player in the scene).
    static PlayerControl* Player();
    static bool CanControl();
    static int Money();

    // A zone is in play when its object is active and its visible part shown.
    static bool InPlay(const Zone* zone);
    // Where to stand in a zone: the centre of its trigger on the floor.
    static engine::Vector3 StandPoint(const Zone& zone);

    std::vector<MoneyZone*> MoneyZones() const;
    std::vector<UnlockZone*> UnlockZones() const;
    // Every unlock zone of the scene, shown or not (for the timeline).
    std::vector<UnlockZone*> AllUnlockZones() const;
    std::vector<Bed*> Beds() const;
    std::vector<NurseAIControl*> HiredNurses() const;
    ReceptionZone* Reception() const;

    // A hired nurse is on her way to the bed or treats it.
    bool NurseTakesCareOf(const Bed& bed) const;
    // The starting stack's zone while its banknotes lie there.
    MoneyZone* StartMoney() const;

private:
    template <class T>
    static std::vector<T*> Live(const std::vector<engine::Ref<T>>& refs);

    bool gathered_ = false;
    std::vector<engine::Ref<MoneyZone>> moneyZones_;
    std::vector<engine::Ref<UnlockZone>> unlockZones_;
    std::vector<engine::Ref<Bed>> beds_;
    std::vector<engine::Ref<NurseAIControl>> nurses_;
    engine::Ref<ReceptionZone> reception_;
};

}  // namespace game
