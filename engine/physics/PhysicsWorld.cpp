#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/loop/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

namespace engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Differences below these are float noise, not a change of shape or a teleport.
constexpr float kShapeTolerance = 1e-4f;
constexpr float kPoseTolerance = 1e-4f;
// A kinematic body is, to the bodies it meets, immovable.
constexpr float kKinematicMass = 1e6f;

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

float WrapPi(float angle) { return std::remainder(angle, 2.0f * Mathf::PI); }

// The turn about Y (radians, 0 along +Z, positive from +Z toward +X) of something whose forward and
// right axes are these; the right axis decides when forward points straight up or down.
float YawOfAxes(const Vector3& forward, const Vector3& right) {
    if (forward.x * forward.x + forward.z * forward.z > 1e-8f) return std::atan2(forward.x, forward.z);
    return std::atan2(-right.z, right.x);
}
float YawOf(const Quaternion& q) { return YawOfAxes(q * Vector3::forward, q * Vector3::right); }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Matrix4x4& m) {
    return std::all_of(std::begin(m.m), std::end(m.m), [](float f) { return std::isfinite(f); });
}

Footprint ToFrame(const Footprint& world, const b2Transform& frame) {
    Footprint local = world;
    for (auto& circle : local.circles) circle.center = FromB2(b2MulT(frame, ToB2(circle.center)));
    for (auto& polygon : local.polygons)
        for (auto& p : polygon.points) p = FromB2(b2MulT(frame, ToB2(p)));
    return local;
}

std::string NameOf(const Component& c) { return c.gameObject() ? c.gameObject()->name : std::string("?"); }

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: components freed during static destruction may still call in.
    static PhysicsWorld* world = new PhysicsWorld();
    return *world;
}

PhysicsWorld::PhysicsWorld() : world_(b2Vec2(0.0f, 0.0f)) {
    world_.SetContactFilter(this);
    world_.SetContactListener(this);
    // Sleeping bodies would miss static triggers moved onto them; the floor world is small.
    world_.SetAllowSleeping(false);
    world_.SetContinuousPhysics(true);
    lastMatrix_ = Layers::collisionMatrix();
}

void PhysicsWorld::EnsureRegistered() {
    if (registered_) return;
    registered_ = true;
    FrameLoop::Get().Register(FramePhase::PhysicsStep, "physics", [this] { Step(Time::fixedDeltaTime); });
}

// ---- Box2D callbacks: bookkeeping only, never game code (the world is locked) ----

bool PhysicsWorld::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    const Collider* ca = ColliderOf(a);
    const Collider* cb = ColliderOf(b);
    if (!ca || !cb || ca->builtLayer_ < 0 || cb->builtLayer_ < 0) return false;
    return Layers::Collide(ca->builtLayer_, cb->builtLayer_);
}

void PhysicsWorld::BeginContact(b2Contact* contact) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (a->IsSensor() || b->IsSensor()) triggers_.Touch(*ColliderOf(a), *ColliderOf(b));
}

void PhysicsWorld::EndContact(b2Contact* contact) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    if (a->IsSensor() || b->IsSensor()) triggers_.Untouch(*ColliderOf(a), *ColliderOf(b));
}

// ---- membership ----

void PhysicsWorld::AddCollider(Collider& c) {
    if (c.inWorld_) return;
    EnsureRegistered();
    c.inWorld_ = true;
    c.listIndex_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
    c.builtLayer_ = 0;
    // Fixtures come at the next sync, when every body of the hierarchy has been enabled too.
}

void PhysicsWorld::RemoveCollider(Collider& c) { Leave(c, true); }
void PhysicsWorld::ForgetCollider(Collider& c) { Leave(c, false); }

void PhysicsWorld::Leave(Collider& c, bool tellOthers) {
    if (!c.inWorld_) return;
    c.inWorld_ = false;
    const size_t index = static_cast<size_t>(c.listIndex_);
    colliders_[index] = colliders_.back();
    colliders_[index]->listIndex_ = static_cast<int>(index);
    colliders_.pop_back();
    c.listIndex_ = -1;

    // Out of the table first, so the fixtures' end-of-contact reports find nothing to count.
    std::vector<Collider*> partners = triggers_.Remove(c);
    ClearFixtures(c);
    if (!tellOthers) return;
    for (Collider* other : partners) {
        TriggerPairs::TellSide(*other, c, &Component::OnTriggerExit, "OnTriggerExit");
        TriggerPairs::TellSide(c, *other, &Component::OnTriggerExit, "OnTriggerExit");
    }
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.body_) return;
    GameObject* owner = rb.gameObject();
    if (bodyByObject_.count(owner)) {
        Debug::LogWarning("'" + NameOf(rb) + "' has more than one Rigidbody; only the first is simulated.");
        return;
    }
    EnsureRegistered();
    Transform* t = rb.transform();
    const Vector3 p = t->position();
    const float yaw = YawOf(t->rotation());
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = Finite(p) ? b2Vec2(p.x, p.z) : b2Vec2(0.0f, 0.0f);
    def.angle = std::isfinite(yaw) ? -yaw : 0.0f;
    def.gravityScale = 0.0f;
    def.allowSleep = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
    rb.body_ = world_.CreateBody(&def);
    rb.writtenX_ = def.position.x;
    rb.writtenZ_ = def.position.y;
    rb.writtenYaw_ = -def.angle;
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
    // Its colliders fall back to static (or to a body further up) at the next sync.
    for (Collider* c : colliders_)
        if (c->builtOn_ == &rb) {
            c->fixtures_.clear();  // destroyed with the body below
            c->builtOn_ = nullptr;
            c->builtShape_ = Footprint{};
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

Rigidbody* PhysicsWorld::AttachedBodyOf(const Collider& c) const {
    if (bodyByObject_.empty()) return nullptr;
    for (const Transform* t = c.transform(); t; t = t->parent()) {
        auto it = bodyByObject_.find(t->gameObject());
        if (it != bodyByObject_.end()) return it->second;
    }
    return nullptr;
}

// ---- scene into the world ----

void PhysicsWorld::SyncForQuery() { Sync(false); }

void PhysicsWorld::Sync(bool purgeDeparted) {
    if (purgeDeparted) PurgeDeparted();
    for (Rigidbody* rb : bodies_)
        if (rb->IsAlive()) SyncBody(*rb);
    for (Collider* c : colliders_)
        if (c->IsAlive()) SyncCollider(*c);
    RefilterIfMatrixChanged();
    for (Rigidbody* rb : bodies_) ApplyMass(*rb);
}

void PhysicsWorld::PurgeDeparted() {
    // Destroyed during this frame's physics phase: their OnDisable only comes at the end of the frame.
    std::vector<Rigidbody*> deadBodies;
    for (Rigidbody* rb : bodies_)
        if (!rb->IsAlive()) deadBodies.push_back(rb);
    for (Rigidbody* rb : deadBodies) RemoveBody(*rb);
    std::vector<Collider*> dead;
    for (Collider* c : colliders_)
        if (!c->IsAlive()) dead.push_back(c);
    for (Collider* c : dead) RemoveCollider(*c);
}

void PhysicsWorld::SyncBody(Rigidbody& rb) {
    Transform* t = rb.transform();
    const Vector3 p = t->position();
    const float yaw = YawOf(t->rotation());
    if (!Finite(p) || !std::isfinite(yaw)) {
        if (!rb.reportedBadValue_)
            Debug::LogError("Rigidbody on '" + NameOf(rb) +
                            "': its transform holds a non-finite position or rotation; the body stays where it was.");
        rb.reportedBadValue_ = true;
        return;
    }
    // Code moved the transform since the last step: the body jumps there.
    if (std::fabs(p.x - rb.writtenX_) > kPoseTolerance || std::fabs(p.z - rb.writtenZ_) > kPoseTolerance ||
        std::fabs(WrapPi(yaw - rb.writtenYaw_)) > kPoseTolerance) {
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

int PhysicsWorld::LayerOf(Collider& c) {
    const int layer = c.gameObject()->layer;
    if (layer >= 0 && layer < Layers::kCount) return layer;
    if (!c.reportedBadLayer_)
        Debug::LogError(std::string(c.TypeName()) + " on '" + NameOf(c) + "': layer " + std::to_string(layer) +
                        " is outside 0.." + std::to_string(Layers::kCount - 1) + "; it meets nothing until fixed.");
    c.reportedBadLayer_ = true;
    return -1;
}

void PhysicsWorld::SyncCollider(Collider& c) {
    const Matrix4x4 m = c.transform()->localToWorldMatrix();
    if (!Finite(m)) {
        if (!c.reportedBadTransform_)
            Debug::LogError(std::string(c.TypeName()) + " on '" + NameOf(c) +
                            "': its transform is not finite; the collider stays where it was.");
        c.reportedBadTransform_ = true;
        return;
    }
    const int layer = LayerOf(c);
    if (layer != c.builtLayer_) {
        c.builtLayer_ = layer;
        for (b2Fixture* f : c.fixtures_) f->Refilter();
    }

    Rigidbody* rb = AttachedBodyOf(c);
    b2Body* target = nullptr;
    if (rb) {
        if (c.staticBody_ || c.builtOn_ != rb) ClearFixtures(c);
        c.builtOn_ = rb;
        target = rb->body_;
    } else {
        if (c.builtOn_) ClearFixtures(c);
        // A static collider has a static body of its own placed at its object, so code moving the
        // object only moves the body; the shape is rebuilt only when it changes.
        const Vector3 p = m.GetPosition();
        const float angle = -YawOfAxes(m.MultiplyVector(Vector3::forward), m.MultiplyVector(Vector3::right));
        if (!c.staticBody_) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position.Set(p.x, p.z);
            def.angle = angle;
            c.staticBody_ = world_.CreateBody(&def);
        } else if (c.staticBody_->GetPosition() != b2Vec2(p.x, p.z) || c.staticBody_->GetAngle() != angle) {
            c.staticBody_->SetTransform(b2Vec2(p.x, p.z), angle);
        }
        target = c.staticBody_;
    }

    const Footprint local = ToFrame(c.FloorFootprint(m), target->GetTransform());
    if (!c.fixtures_.empty() && c.builtTrigger_ == c.isTrigger && local.NearlyEquals(c.builtShape_, kShapeTolerance))
        return;
    for (b2Fixture* f : c.fixtures_) target->DestroyFixture(f);
    c.fixtures_.clear();
    BuildFixtures(c, *target, local);
    if (rb) rb->massDirty_ = true;
}

void PhysicsWorld::BuildFixtures(Collider& c, b2Body& body, const Footprint& local) {
    b2FixtureDef def;
    def.isSensor = c.isTrigger;
    def.density = c.isTrigger ? 0.0f : 1.0f;
    // Smooth walls: a body pressed against one slides along it.
    def.friction = 0.0f;
    def.restitution = 0.0f;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    for (const FloorCircle& circle : local.circles) {
        b2CircleShape shape;
        shape.m_p = ToB2(circle.center);
        shape.m_radius = circle.radius;
        def.shape = &shape;
        c.fixtures_.push_back(body.CreateFixture(&def));
    }
    for (const FloorPolygon& polygon : local.polygons) {
        b2Vec2 points[b2_maxPolygonVertices];
        const int count = static_cast<int>(std::min<size_t>(polygon.points.size(), b2_maxPolygonVertices));
        for (int i = 0; i < count; ++i) points[i] = ToB2(polygon.points[static_cast<size_t>(i)]);
        b2PolygonShape shape;
        shape.Set(points, count);
        def.shape = &shape;
        c.fixtures_.push_back(body.CreateFixture(&def));
    }
    c.builtShape_ = local;
    c.builtTrigger_ = c.isTrigger;
}

void PhysicsWorld::ClearFixtures(Collider& c) {
    if (c.staticBody_) {
        world_.DestroyBody(c.staticBody_);  // takes its fixtures along
        c.staticBody_ = nullptr;
    } else if (c.builtOn_ && c.builtOn_->body_) {
        for (b2Fixture* f : c.fixtures_) c.builtOn_->body_->DestroyFixture(f);
        c.builtOn_->massDirty_ = true;
    }
    c.fixtures_.clear();
    c.builtOn_ = nullptr;
    c.builtShape_ = Footprint{};
}

void PhysicsWorld::RefilterIfMatrixChanged() {
    if (Layers::collisionMatrix() == lastMatrix_) return;
    lastMatrix_ = Layers::collisionMatrix();
    for (b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

// ---- the step ----

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.0f)) return;
    Sync(true);
    stepStates_.assign(bodies_.size(), StepState{});
    for (Rigidbody* rb : bodies_) PrepareMove(*rb, dt);
    world_.Step(dt, kVelocityIterations, kPositionIterations);
    // Box2D updates contacts at the start of a step; a step of zero time brings them (and so the
    // triggers) up to where the bodies ended, without moving anything.
    world_.Step(0.0f, kVelocityIterations, kPositionIterations);
    for (Rigidbody* rb : bodies_) FinishMove(*rb);
    triggers_.DeliverStep([this](Collider& c) {
        if (!c.inWorld_) return false;
        if (!c.IsAlive()) {
            RemoveCollider(c);
            return false;
        }
        return true;
    });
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
        body.SetTransform(body.GetPosition(), -YawOf(rb.turnTarget_));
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
    rb.writtenX_ = p.x;
    rb.writtenZ_ = p.y;
    rb.writtenYaw_ = YawOf(t->rotation());
}

}  // namespace engine
