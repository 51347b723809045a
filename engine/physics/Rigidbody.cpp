/*
 * Passes reads and writes between game code and the simulated Box2D body, with world X and Z as
 * the plane's x and y and turns about Y negated. Teleports change the Transform first, then the
 * body, and record the result in the written fields. Velocities and forces go straight to the body
 * and are dropped when there is none or it is kinematic, while move and turn targets are only
 * stored for a later step.
 */
#include "engine/physics/Rigidbody.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/FloorFrame.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"

namespace engine {

void Rigidbody::Fields(FieldVisitor& v) {
    PhysicsWorld::Get().NoteFieldsChanged();  // the visitor may write them
    v("isKinematic", isKinematic);
    v("useGravity", useGravity);
    v("mass", mass);
    v("drag", drag);
    v("angularDrag", angularDrag);
    v("constraints", constraints);
    v("interpolation", interpolation);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().AddBody(*this); }
void Rigidbody::OnDisable() { PhysicsWorld::Get().RemoveBody(*this); }
Rigidbody::~Rigidbody() {
    if (body_) PhysicsWorld::Get().RemoveBody(*this);
}

// Sets or clears all three rotation bits (16, 32 and 64, together 112) and keeps the position
// bits: constraints of 10 become 122 when freezing and 10 again when released.
void Rigidbody::SetFreezeRotation(bool freeze) {
    const int flags = static_cast<int>(constraints);
    const int rotation = static_cast<int>(RigidbodyConstraints::FreezeRotation);
    constraints = static_cast<RigidbodyConstraints>(freeze ? flags | rotation : flags & ~rotation);
}

Vector3 Rigidbody::position() const {
    const Vector3 own = transform()->position();
    if (!body_) return own;
    const b2Vec2 p = body_->GetPosition();
    return Vector3(p.x, own.y, p.y);
}

void Rigidbody::SetPosition(const Vector3& value) {
    if (!IsFinite(value)) {
        Debug::LogError("Rigidbody.SetPosition on '" + gameObject()->name + "': the position is not finite; ignored.");
        return;
    }
    transform()->SetPosition(value);
    if (!body_) return;
    // Read back instead of using value, because the written fields must match what the Transform
    // itself reports; a difference counts as code having moved it.
    const Vector3 now = transform()->position();
    body_->SetTransform(b2Vec2(now.x, now.z), body_->GetAngle());
    writtenX_ = now.x;
    writtenZ_ = now.z;
}

Quaternion Rigidbody::rotation() const { return transform()->rotation(); }

void Rigidbody::SetRotation(const Quaternion& value) {
    transform()->SetRotation(value);
    if (!body_) return;
    const float yaw = FloorYaw(transform()->rotation());
    // A turn of 0.5 radians about Y is a Box2D angle of -0.5; writtenYaw_ keeps the 0.5, as read
    // from the Transform.
    body_->SetTransform(body_->GetPosition(), -yaw);
    writtenYaw_ = yaw;
}

Vector3 Rigidbody::velocity() const {
    if (!body_) return Vector3::zero;
    const b2Vec2 v = body_->GetLinearVelocity();
    return Vector3(v.x, 0.0f, v.y);
}

void Rigidbody::SetVelocity(const Vector3& value) {
    if (!body_ || isKinematic) return;
    if (!IsFinite(value)) {
        Debug::LogError("Rigidbody.SetVelocity on '" + gameObject()->name + "': the velocity is not finite; ignored.");
        return;
    }
    body_->SetLinearVelocity(b2Vec2(value.x, value.z));
}

Vector3 Rigidbody::angularVelocity() const {
    if (!body_) return Vector3::zero;
    return Vector3(0.0f, -body_->GetAngularVelocity(), 0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    if (!body_ || isKinematic || !std::isfinite(value.y)) return;
    body_->SetAngularVelocity(-value.y);
}

void Rigidbody::MovePosition(const Vector3& target) {
    if (!IsFinite(target)) {
        Debug::LogError("Rigidbody.MovePosition on '" + gameObject()->name + "': the target is not finite; ignored.");
        return;
    }
    // Stored even when there is no body, since nothing here touches the simulation.
    moveTarget_ = target;
    hasMove_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& target) {
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z) || !std::isfinite(target.w)) {
        Debug::LogError("Rigidbody.MoveRotation on '" + gameObject()->name + "': the rotation is not finite; ignored.");
        return;
    }
    // Finite input need not have unit length; it is scaled here.
    turnTarget_ = Quaternion::Normalize(target);
    hasTurn_ = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!body_ || isKinematic) return;
    if (!IsFinite(force)) {
        Debug::LogError("Rigidbody.AddForce on '" + gameObject()->name + "': the force is not finite; ignored.");
        return;
    }
    const b2Vec2 f(force.x, force.z);
    // With mass 2, a force x of 4 and a step of 0.02 seconds, the x velocity gains 0.04 for Force,
    // 0.08 for Acceleration, 2 for Impulse and 4 for VelocityChange, damping aside. The first two
    // act during the next step; the others change the velocity at once.
    switch (mode) {
        case ForceMode::Force: body_->ApplyForceToCenter(f, true); break;
        case ForceMode::Acceleration: body_->ApplyForceToCenter(body_->GetMass() * f, true); break;
        case ForceMode::Impulse: body_->ApplyLinearImpulseToCenter(f, true); break;
        case ForceMode::VelocityChange: body_->SetLinearVelocity(body_->GetLinearVelocity() + f); break;
    }
}

}  // namespace engine
