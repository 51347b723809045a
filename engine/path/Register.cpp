/*
 * Makes PathCreator known to the type registry through one call.
 */
#include "engine/path/Register.h"

#include "engine/path/PathCreator.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void RegisterPathTypes() { TypeRegistry::Get().Add<PathCreator>(); }

}  // namespace engine
