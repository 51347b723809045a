// The bodies' side of the physics world: creating them, their settings and mass, and the moves of a step.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FloorFrame.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// A kinematic body is, to the bodies it meets, immovable.
constexpr float kKinematicMass = 1e6f;

std::string NameOf(const Component& c) { return c.gameObject() ? c.gameObject()->name : std::string("?"); }

}  // namespace

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.body_) return;
    GameObject* owner = rb.gameObject();
    if (bodyByObject_.count(owner)) {
        Debug::LogWarning("'" + NameOf(rb) + "' has more than one Rigidbody; only the first is simulated.");
        return;
    }
    EnsureRegistered();
    ++changes_;
    ++bodiesVersion_;
    Transform* t = rb.transform();
    const Vector3 p = t->position();
    const float yaw = FloorYaw(t->rotation());
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = IsFinite(p) ? b2Vec2(p.x, p.z) : b2Vec2(0.0f, 0.0f);
    def.angle = std::isfinite(yaw) ? -yaw : 0.0f;
    def.gravityScale = 0.0f;
    def.allowSleep = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = world_.CreateBody(&def);
    rb.writtenX_ = p.x;
    rb.writtenZ_ = p.z;
    rb.writtenYaw_ = yaw;
    rb.hasMove_ = rb.hasTurn_ = false;
    rb.applied_ = Rigidbody::Applied{!rb.isKinematic, -1.0f, -1.0f, -1.0f, -1};  // forces a first apply
    rb.massDirty_ = true;
    ApplySettings(rb);
    ApplyMass(rb);
    rb.listIndex_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&rb);
    bodyByObject_[owner] = &rb;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (!rb.body_) return;
    ++changes_;
    ++bodiesVersion_;
    // Its colliders fall back to static (or to a body further up) at the next sync.
    for (Collider* c : colliders_)
        if (c->builtOn_ == &rb) {
            c->fixtures_.clear();  // destroyed with the body below
            c->builtOn_ = nullptr;
            c->builtShape_ = Footprint{};
            c->hasBuiltFrom_ = false;
        }
    world_.DestroyBody(rb.body_);
    rb.body_ = nullptr;
    const size_t index = static_cast<size_t>(rb.listIndex_);
    bodies_[index] = bodies_.back();
    bodies_[index]->listIndex_ = static_cast<int>(index);
    bodies_.pop_back();
    rb.listIndex_ = -1;
    bodyByObject_.erase(rb.gameObject());
}

void PhysicsWorld::SyncBody(Rigidbody& rb) {
    Transform* t = rb.transform();
    const Vector3 p = t->position();
    const float yaw = FloorYaw(t->rotation());
    if (!IsFinite(p) || !std::isfinite(yaw)) {
        if (!rb.reportedBadValue_)
            Debug::LogError("Rigidbody on '" + NameOf(rb) +
                            "': its transform holds a non-finite position or rotation; the body stays where it was.");
        rb.reportedBadValue_ = true;
        return;
    }
    // Code moved the transform since the last step: the body jumps there. The written values are what
    // the transform read back then, so any difference at all is code's doing, however small.
    if (p.x != rb.writtenX_ || p.z != rb.writtenZ_ || yaw != rb.writtenYaw_) {
        rb.body_->SetTransform(b2Vec2(p.x, p.z), -yaw);
        rb.writtenX_ = p.x;
        rb.writtenZ_ = p.z;
        rb.writtenYaw_ = yaw;
    }
    ApplySettings(rb);
}

void PhysicsWorld::ApplySettings(Rigidbody& rb) {
    Rigidbody::Applied& a = rb.applied_;
    const int constraints = static_cast<int>(rb.constraints);
    if (rb.isKinematic == a.isKinematic && rb.mass == a.mass && rb.drag == a.drag && rb.angularDrag == a.angularDrag &&
        constraints == a.constraints)
        return;
    auto check = [&](const char* field, float value, bool valid, float fallback) {
        if (valid) return value;
        Debug::LogError("Rigidbody on '" + NameOf(rb) + "': " + field + " " + std::to_string(value) +
                        (std::string(field) == "mass" ? " must be above zero" : " must not be negative") + "; using " +
                        std::to_string(fallback) + ".");
        return fallback;
    };
    // Bad values are reported once and replaced, so the simulation never sees them.
    rb.mass = check("mass", rb.mass, std::isfinite(rb.mass) && rb.mass > 0.0f, a.mass > 0.0f ? a.mass : 1.0f);
    rb.drag = check("drag", rb.drag, std::isfinite(rb.drag) && rb.drag >= 0.0f, a.drag >= 0.0f ? a.drag : 0.0f);
    rb.angularDrag = check("angularDrag", rb.angularDrag, std::isfinite(rb.angularDrag) && rb.angularDrag >= 0.0f,
                           a.angularDrag >= 0.0f ? a.angularDrag : 0.05f);
    a = Rigidbody::Applied{rb.isKinematic, rb.mass, rb.drag, rb.angularDrag, constraints};

    b2Body& body = *rb.body_;
    body.SetLinearDamping(rb.isKinematic ? 0.0f : rb.drag);
    body.SetAngularDamping(rb.isKinematic ? 0.0f : rb.angularDrag);
    body.SetFixedRotation(rb.isKinematic || rb.freezeRotation());
    if (rb.isKinematic) {
        body.SetLinearVelocity(b2Vec2_zero);
        body.SetAngularVelocity(0.0f);
    }
    rb.massDirty_ = true;  // SetFixedRotation recomputes Box2D's own mass
}

void PhysicsWorld::ApplyMass(Rigidbody& rb) {
    if (!rb.massDirty_ || !rb.body_) return;
    rb.massDirty_ = false;
    b2Body& body = *rb.body_;
    // Solid fixtures have density 1, so Box2D gives the shape's area and inertia; scale them to the mass.
    body.ResetMassData();
    bool solid = false;
    float narrowest = 0.5f;
    bool first = true;
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        if (f->IsSensor()) continue;
        solid = true;
        const b2AABB box = f->GetAABB(0);
        const float half = 0.5f * std::min(box.upperBound.x - box.lowerBound.x, box.upperBound.y - box.lowerBound.y);
        narrowest = first ? half : std::min(narrowest, half);
        first = false;
    }
    rb.minExtent_ = std::max(narrowest, kFloorMinHalfExtent);
    const float target = rb.isKinematic ? kKinematicMass : rb.mass;
    b2MassData data;
    body.GetMassData(&data);
    if (solid && data.mass > 0.0f) {
        data.I *= target / data.mass;
    } else {
        data.center = b2Vec2_zero;
        data.I = 0.0f;
    }
    data.mass = target;
    body.SetMassData(&data);
}

void PhysicsWorld::PrepareMove(Rigidbody& rb, float dt) {
    StepState& s = stepStates_[static_cast<size_t>(rb.listIndex_)];
    b2Body& body = *rb.body_;
    s.start = body.GetPosition();
    s.angle = body.GetAngle();
    s.velocity = body.GetLinearVelocity();
    s.angularVelocity = body.GetAngularVelocity();
    if (rb.isKinematic) {
        body.SetLinearVelocity(b2Vec2_zero);
        body.SetAngularVelocity(0.0f);
    }
    if (rb.hasTurn_) {
        body.SetTransform(body.GetPosition(), -FloorYaw(rb.turnTarget_));
        s.angle = body.GetAngle();
        s.turned = true;
    }
    b2Vec2 velocity = body.GetLinearVelocity();
    if (rb.hasMove_) {
        // Exactly the velocity that reaches the target in this step; contacts stop it short.
        b2Vec2 d(rb.moveTarget_.x - s.start.x, rb.moveTarget_.z - s.start.y);
        if (HasFlag(rb.constraints, RigidbodyConstraints::FreezePositionX)) d.x = 0.0f;
        if (HasFlag(rb.constraints, RigidbodyConstraints::FreezePositionZ)) d.y = 0.0f;
        s.moved = true;
        s.requested = d.Length();
        velocity = (1.0f / dt) * d;
    } else {
        if (HasFlag(rb.constraints, RigidbodyConstraints::FreezePositionX)) velocity.x = 0.0f;
        if (HasFlag(rb.constraints, RigidbodyConstraints::FreezePositionZ)) velocity.y = 0.0f;
    }
    body.SetLinearVelocity(velocity);
    // Continuous collision against other bodies only when the step could carry it past one.
    body.SetBullet(velocity.Length() * dt > rb.minExtent_);
}

void PhysicsWorld::FinishMove(Rigidbody& rb) {
    const StepState& s = stepStates_[static_cast<size_t>(rb.listIndex_)];
    b2Body& body = *rb.body_;
    b2Vec2 p = body.GetPosition();
    // Frozen axes: whatever contacts did, the body keeps its coordinate there.
    const bool freezeX = HasFlag(rb.constraints, RigidbodyConstraints::FreezePositionX);
    const bool freezeZ = HasFlag(rb.constraints, RigidbodyConstraints::FreezePositionZ);
    if ((freezeX && p.x != s.start.x) || (freezeZ && p.y != s.start.y)) {
        if (freezeX) p.x = s.start.x;
        if (freezeZ) p.y = s.start.y;
        body.SetTransform(p, body.GetAngle());
    }
    if (s.moved) {
        // Box2D limits a step's travel; a longer move goes on next step unless something stopped it.
        const float travelled = b2Distance(p, s.start);
        const bool cutByLimit = s.requested > 0.99f * b2_maxTranslation && travelled > 0.98f * b2_maxTranslation;
        if (!cutByLimit) rb.hasMove_ = false;
        body.SetLinearVelocity(rb.isKinematic ? b2Vec2_zero : s.velocity);
    }
    if (rb.isKinematic) {
        body.SetLinearVelocity(b2Vec2_zero);
        body.SetAngularVelocity(0.0f);
    }

    Transform* t = rb.transform();
    Vector3 position = t->position();
    if (s.moved && !HasFlag(rb.constraints, RigidbodyConstraints::FreezePositionY) && std::isfinite(rb.moveTarget_.y))
        position.y = rb.moveTarget_.y;
    t->SetPosition(Vector3(p.x, position.y, p.y));

    const float turnedBy = body.GetAngle() - s.angle;
    if (s.turned || std::fabs(turnedBy) > 1e-7f) {
        const Quaternion base = s.turned ? rb.turnTarget_ : t->rotation();
        // Box2D's angle turns the other way round from a turn about Y.
        t->SetRotation(Quaternion::AngleAxis(-turnedBy * Mathf::Rad2Deg, Vector3::up) * base);
    }
    rb.hasTurn_ = false;
    const Vector3 written = t->position();
    rb.writtenX_ = written.x;
    rb.writtenZ_ = written.z;
    rb.writtenYaw_ = FloorYaw(t->rotation());
}

}  // namespace engine
