/*
 * Puts the bootstrap's own types into the engine's shared type registry; a new bootstrap type
 * needs its own Add call here.
 */
#include "shell/bootstrap/Register.h"

#include "engine/scene/TypeRegistry.h"
#include "shell/bootstrap/App.h"
#include "shell/bootstrap/BuildSetting.h"
#include "shell/bootstrap/Menu.h"

namespace shell {

void RegisterBootstrapTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Add<App>();
    registry.Add<Menu>();
    registry.Add<BuildSetting>();
}

}  // namespace shell
