/*
 * Makes the navigation components known to the shared TypeRegistry, modifier volumes included; a
 * further component type would be added to the same list.
 */
#include "engine/nav/Register.h"

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshModifierVolume.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void RegisterNavTypes() {
    TypeRegistry& registry = TypeRegistry::Get();
    registry.Add<NavMeshSurface>();
    registry.Add<NavMeshObstacle>();
    registry.Add<NavMeshModifierVolume>();
    registry.Add<NavMeshAgent>();
}

}  // namespace engine
