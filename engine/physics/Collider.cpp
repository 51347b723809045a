/*
 * Ties a collider's presence in the physics world to its component lifecycle: enabling adds it,
 * disabling or destroying removes it.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/FieldRanges.h"
#include "engine/scene/GameObject.h"

namespace engine {

void Collider::Fields(FieldVisitor& v) {
    PhysicsWorld::Get().NoteFieldsChanged();  // the visitor may write them
    v("isTrigger", isTrigger);
    v("center", center, kWorldRange);
}

Rigidbody* Collider::attachedRigidbody() const { return PhysicsWorld::Get().AttachedBodyOf(*this); }

// Uses the transform as it stands now, not the shape last built into the fixtures.
Bounds Collider::bounds() const { return WorldBounds(transform()->localToWorldMatrix()); }

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(*this); }
void Collider::OnDisable() { PhysicsWorld::Get().RemoveCollider(*this); }
void Collider::OnDestroy() { PhysicsWorld::Get().RemoveCollider(*this); }

Collider::~Collider() {
    // The derived part is already gone here, so the shape's virtual methods must not be called.
    if (inWorld_) PhysicsWorld::Get().ForgetCollider(*this);
}

}  // namespace engine
