/*
 * Adds the three managers and the money asset to the shared type registry, through which scene
 * files can name them.
 */
#include "game/frame/Register.h"

#include "engine/scene/TypeRegistry.h"
#include "game/frame/GameManager.h"
#include "game/frame/MoneyManager.h"
#include "game/frame/PoolManager.h"

namespace game {

void RegisterFrameTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Add<GameManager>();
    registry.Add<MoneyManager>();
    registry.Add<MoneyScriptable>();
    registry.Add<PoolManager>();
}

}  // namespace game
