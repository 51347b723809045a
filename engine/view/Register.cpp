/*
 * Hands the view's component classes to the shared registry; Screen is not among them, being
 * static state only.
 */
#include "engine/view/Register.h"

#include "engine/scene/TypeRegistry.h"
#include "engine/view/Camera.h"
#include "engine/view/CameraBrain.h"
#include "engine/view/VirtualCamera.h"

namespace engine {

void RegisterViewTypes() {
    TypeRegistry& registry = TypeRegistry::Get();
    registry.Add<Camera>();
    registry.Add<VirtualCamera>();
    registry.Add<CameraBrain>();
}

}  // namespace engine
