/*
 * Adds the material and two concrete renderer types to the shared registry; the base Renderer is
 * not added.
 */
#include "engine/look/Register.h"

#include "engine/look/Material.h"
#include "engine/look/MeshRenderer.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void RegisterLookTypes() {
    TypeRegistry& registry = TypeRegistry::Get();
    registry.Add<Material>();
    registry.Add<MeshRenderer>();
    registry.Add<ParticleSystemRenderer>();
}

}  // namespace engine
