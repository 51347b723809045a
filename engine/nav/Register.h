#pragma once
namespace engine {
// Adds the navigation components (NavMeshSurface, NavMeshObstacle, NavMeshAgent) to the type registry.
void RegisterNavTypes();
}  // namespace engine
