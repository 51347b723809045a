/*
 * Adds the player's component classes to the engine's type registry, so that scene files using
 * them can be loaded.
 */
#include "game/player/Register.h"

#include "engine/scene/TypeRegistry.h"
#include "game/player/PlayerControl.h"
#include "game/player/PlayerManager.h"
#include "game/player/StackObject.h"

namespace game {

void RegisterPlayerTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Add<PlayerControl>();
    registry.Add<PlayerManager>();
    registry.Add<StackObject>();
}

}  // namespace game
