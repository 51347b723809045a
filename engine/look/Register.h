#pragma once
namespace engine {
// Adds the renderer types (Material, MeshRenderer, ParticleSystemRenderer) to the type registry.
void RegisterLookTypes();
}
