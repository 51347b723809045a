/*
 * Hands the rigid body and the box, sphere and capsule colliders to the shared type registry, one
 * Add call for each component type.
 */
#include "engine/physics/Register.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void RegisterPhysicsTypes() {
    TypeRegistry& types = TypeRegistry::Get();
    types.Add<Rigidbody>();
    types.Add<BoxCollider>();
    types.Add<SphereCollider>();
    types.Add<CapsuleCollider>();
}

}  // namespace engine
