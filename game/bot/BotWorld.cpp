/*
 * Collects references to the scene's objects once and filters them anew on each query. Gather has
 * to run first; until then the list queries come back empty and Reception gives null. Live drops
 * null references and objects that are inactive or disabled, and InPlay adds the test of a zone's
 * visible part. Player, CanControl and Money ask the player manager directly and work without
 * Gather.
 */
#include "game/bot/BotWorld.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/scene/World.h"
#include "game/hospital/Bed.h"
#include "game/hospital/NurseAIControl.h"
#include "game/hospital/ReceptionZone.h"
#include "game/player/PlayerManager.h"
#include "game/zones/MoneyStackBegin.h"
#include "game/zones/MoneyZone.h"
#include "game/zones/UnlockZone.h"

namespace game {

using engine::Vector3;

void BotWorld::Gather() {
    // Gathering again starts from empty lists; otherwise objects found before would be listed
    // twice.
    Clear();
    const engine::World& world = engine::World::Get();
    for (MoneyZone* zone : world.FindObjectsOfType<MoneyZone>(true)) moneyZones_.emplace_back(zone);
    for (UnlockZone* zone : world.FindObjectsOfType<UnlockZone>(true)) unlockZones_.emplace_back(zone);
    for (Bed* bed : world.FindObjectsOfType<Bed>(true)) beds_.emplace_back(bed);
    for (NurseAIControl* nurse : world.FindObjectsOfType<NurseAIControl>(true)) nurses_.emplace_back(nurse);
    reception_ = world.FindObjectOfType<ReceptionZone>(true);
    gathered_ = true;
}

void BotWorld::Clear() {
    moneyZones_.clear();
    unlockZones_.clear();
    beds_.clear();
    nurses_.clear();
    reception_ = nullptr;
    gathered_ = false;
}

PlayerControl* BotWorld::Player() {
    const PlayerManager* manager = PlayerManager::Instance();
    return manager ? manager->Player() : nullptr;
}

bool BotWorld::CanControl() {
    const PlayerManager* manager = PlayerManager::Instance();
    return manager && manager->CanControl();
}

int BotWorld::Money() {
    const PlayerManager* manager = PlayerManager::Instance();
    return manager ? manager->TotalMoney() : 0;
}

bool BotWorld::InPlay(const Zone* zone) {
    if (!zone || !zone->isActiveAndEnabled()) return false;
    // A zone without a visible part counts as in play once it is active itself.
    const engine::GameObject* visible = zone->zoneObject();
    return !visible || visible->activeInHierarchy();
}

// Takes the bounds centre of the collider on the detector's object, or on the zone's own object
// when there is no detector. The transform's position stands in when that object has no collider.
// Height is set to zero, the level BotMap plans on.
Vector3 BotWorld::StandPoint(const Zone& zone) {
    const ZoneCollider* detector = zone.zoneCollider();
    const engine::GameObject* holder = detector ? detector->gameObject() : zone.gameObject();
    if (const auto* trigger = holder->GetComponent<engine::Collider>()) {
        Vector3 centre = trigger->bounds().center;
        centre.y = 0.0f;
        return centre;
    }
    Vector3 position = holder->transform()->position();
    position.y = 0.0f;
    return position;
}

template <class T>
std::vector<T*> BotWorld::Live(const std::vector<engine::Ref<T>>& refs) {
    std::vector<T*> live;
    for (const auto& ref : refs)
        if (T* object = ref.get(); object && object->isActiveAndEnabled()) live.push_back(object);
    return live;
}

std::vector<MoneyZone*> BotWorld::MoneyZones() const {
    std::vector<MoneyZone*> zones;
    for (MoneyZone* zone : Live(moneyZones_))
        if (InPlay(zone)) zones.push_back(zone);
    return zones;
}

std::vector<UnlockZone*> BotWorld::UnlockZones() const {
    std::vector<UnlockZone*> zones;
    for (UnlockZone* zone : Live(unlockZones_))
        if (InPlay(zone) && !zone->IsPaid()) zones.push_back(zone);
    return zones;
}

// Neither Live nor InPlay is applied, so hidden and paid zones stay in; only null references are
// left out.
std::vector<UnlockZone*> BotWorld::AllUnlockZones() const {
    std::vector<UnlockZone*> zones;
    for (const auto& ref : unlockZones_)
        if (UnlockZone* zone = ref.get()) zones.push_back(zone);
    return zones;
}

std::vector<Bed*> BotWorld::Beds() const { return Live(beds_); }

std::vector<NurseAIControl*> BotWorld::HiredNurses() const { return Live(nurses_); }

ReceptionZone* BotWorld::Reception() const {
    ReceptionZone* zone = reception_.get();
    return InPlay(zone) ? zone : nullptr;
}

// Beds are compared by address. Inactive or disabled nurses are not asked, since HiredNurses goes
// through Live.
bool BotWorld::NurseTakesCareOf(const Bed& bed) const {
    if (bed.IsNurseAIHere()) return true;
    const auto nurses = HiredNurses();
    return std::any_of(nurses.begin(), nurses.end(), [&bed](const NurseAIControl* nurse) { return nurse->GetBed() == &bed; });
}

// The cast selects by the stack's class: a zone with another kind of stack, none or an empty one
// is passed over, and the first match in gathered order is returned.
MoneyZone* BotWorld::StartMoney() const {
    for (MoneyZone* zone : MoneyZones()) {
        const MoneyStack* stack = zone->moneyStack();
        if (stack && dynamic_cast<const MoneyStackBegin*>(stack) && !stack->IsEmpty()) return zone;
    }
    return nullptr;
}

}  // namespace game
