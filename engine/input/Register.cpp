/*
 * Makes FloatingJoystick known to the shared TypeRegistry, so it can be found by type.
 */
#include "engine/input/Register.h"

#include "engine/input/FloatingJoystick.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void RegisterInputTypes() { TypeRegistry::Get().Add<FloatingJoystick>(); }

}  // namespace engine
