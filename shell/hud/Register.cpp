/*
 * Adds four component types to the registry that TypeRegistry::Get returns; the call belongs
 * before the loading of a scene that names them.
 */
#include "shell/hud/Register.h"

#include "engine/scene/TypeRegistry.h"
#include "shell/hud/CounterCurrencyHUD.h"
#include "shell/hud/CurrencyCounter.h"
#include "shell/hud/CurrencyEffector.h"
#include "shell/hud/CurrencyParticle.h"

namespace shell {

void RegisterHudTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Add<CurrencyEffector>();
    registry.Add<CurrencyParticle>();
    registry.Add<CurrencyCounter>();
    registry.Add<CounterCurrencyHUD>();
}

}  // namespace shell
