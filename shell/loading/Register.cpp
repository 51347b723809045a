/*
 * Adds Loader to the type registry, ahead of scenes naming it.
 */
#include "shell/loading/Register.h"

#include "engine/scene/TypeRegistry.h"
#include "shell/loading/Loader.h"

namespace shell {

void RegisterLoadingTypes() { engine::TypeRegistry::Get().Add<Loader>(); }

}  // namespace shell
