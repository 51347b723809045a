/*
 * Describes zones, money stacks and progression as three JSON sections of the engine's snapshot.
 * RegisterZoneSnapshot hands the engine one function per section, and each function builds its
 * value from the objects found at the moment it is called, so nothing is cached between calls.
 */
#include "engine/host/Snapshot.h"
#include "engine/scene/World.h"
#include "game/zones/GaugeZone.h"
#include "game/zones/MoneyStack.h"
#include "game/zones/ProgressionManager.h"
#include "game/zones/Register.h"
#include "game/zones/UnlockZone.h"

namespace game {

namespace {

// Shown: the zone runs its per-frame step and its visible part is not hidden.
bool IsShown(const Zone& zone) {
    if (!zone.isActiveAndEnabled()) return false;
    const engine::GameObject* visible = zone.zoneObject();
    // A zone without a visible object counts as shown as long as its component is active and
    // enabled.
    return !visible || visible->activeInHierarchy();
}

nlohmann::json ZonesSection() {
    nlohmann::json zones = nlohmann::json::array();
    for (const Zone* zone : engine::World::Get().FindObjectsOfType<Zone>(true)) {
        // "fill" starts as null so that the key exists for every zone; gauge and unlock zones
        // replace it below.
        nlohmann::json entry = {
            {"name", zone->gameObject()->name},
            {"class", zone->TypeName()},
            {"active", IsShown(*zone)},
            {"playerInside", zone->IsPlayerInside()},
            {"fill", nullptr},
        };
        if (const auto* gauge = dynamic_cast<const GaugeZone*>(zone)) entry["fill"] = gauge->GaugeFill();
        // The remaining money and time go through Progress(), so a zone that was never shown still
        // reports its restored values. "paid" follows from neededLeft: 0 or less left of the price
        // gives true.
        if (const auto* unlock = dynamic_cast<const UnlockZone*>(zone)) {
            entry["fill"] = unlock->PaidFill();
            entry["neededLeft"] = unlock->neededLeft();
            entry["timeLeft"] = unlock->timeLeft();
            entry["paid"] = unlock->IsPaid();
            entry["price"] = unlock->totalNeeded();
            entry["points"] = unlock->progressionPoints();
        }
        zones.push_back(std::move(entry));
    }
    return zones;
}

nlohmann::json StacksSection() {
    nlohmann::json stacks = nlohmann::json::array();
    // The braces make one JSON object per stack, since each inner list is a pair that begins with
    // a string.
    for (const MoneyStack* stack : engine::World::Get().FindObjectsOfType<MoneyStack>(true))
        stacks.push_back(
            {{"name", stack->gameObject()->name},
             {"active", stack->gameObject()->activeInHierarchy()},
             {"count", stack->Count()},
             {"inFlight", stack->InFlight()},
             {"owed", stack->Owed()}});
    return stacks;
}

nlohmann::json ProgressionSection() {
    const ProgressionManager* progression = ProgressionManager::Instance();
    // Without a manager the section is JSON null, which a reader can tell apart from a progression
    // of value 0.
    if (!progression) return nullptr;
    return {{"value", progression->CurrentProgression()},
            {"level", progression->ProgressLevel()},
            {"groupsOpened", progression->GroupsOpened()}};
}

}  // namespace

void RegisterZoneSnapshot() {
    engine::Snapshot::RegisterSection("zones", ZonesSection);
    engine::Snapshot::RegisterSection("stacks", StacksSection);
    engine::Snapshot::RegisterSection("progression", ProgressionSection);
}

}  // namespace game
