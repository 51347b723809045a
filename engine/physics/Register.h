#pragma once
// Makes the physics components loadable from scene files and templates.
namespace engine {
void RegisterPhysicsTypes();
}
