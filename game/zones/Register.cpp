/*
 * Enters the zone, stack, unlock and progression components in the engine's type registry, which
 * is how scene files get at them. Stack has no ENGINE_TYPE and is not entered; only the stacks
 * derived from it are.
 */
#include "game/zones/Register.h"

#include "engine/scene/TypeRegistry.h"
#include "game/zones/DisableAfterExpansion.h"
#include "game/zones/MoneyStack.h"
#include "game/zones/MoneyStackBegin.h"
#include "game/zones/MoneyZone.h"
#include "game/zones/ProgressionManager.h"
#include "game/zones/UnlockTest.h"
#include "game/zones/UnlockZone.h"
#include "game/zones/ZoneCollider.h"

namespace game {

void RegisterZoneTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Add<ZoneCollider>();
    registry.Add<MoneyStack>();
    registry.Add<MoneyStackBegin>();
    registry.Add<MoneyZone>();
    registry.Add<UnlockZone>();
    registry.Add<ProgressionManager>();
    registry.Add<UnlockTest>();
    registry.Add<DisableAfterExpansion>();
}

}  // namespace game
