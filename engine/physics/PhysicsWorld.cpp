#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FloorFrame.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FieldRanges.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

namespace engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Differences below this are float noise, not a change of shape.
constexpr float kShapeTolerance = 1e-4f;

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

bool IsFinite(const Matrix4x4& m) {
    return std::all_of(std::begin(m.m), std::end(m.m), [](float f) { return std::isfinite(f); });
}

// Farther out, single-precision coordinates no longer resolve the thinnest footprint and Box2D aborts on
// the collapsed shape. Scene values are held to kWorldExtent; this leaves room for nested transforms.
constexpr float kPhysicsExtent = 4.0f * static_cast<float>(kWorldExtent);

bool WithinPhysicsRange(const Bounds& b) {
    const Vector3 lo = b.min(), hi = b.max();
    return IsFinite(lo) && IsFinite(hi) && std::max({-lo.x, -lo.z, hi.x, hi.z}) <= kPhysicsExtent;
}

// What Box2D's polygon accepts: at least three points apart by more than its welding distance, and an
// area above its epsilon. A polygon that float rounding has squashed flat is none of these.
bool Box2DAcceptsPolygon(const b2Vec2* points, int count) {
    const float weld = 0.5f * b2_linearSlop;
    int distinct = 0;
    for (int i = 0; i < count; ++i) {
        bool apart = true;
        for (int j = 0; j < i && apart; ++j) apart = b2DistanceSquared(points[i], points[j]) > 4.0f * weld * weld;
        if (apart) ++distinct;
    }
    float area = 0.0f;
    for (int i = 1; i + 1 < count; ++i) area += 0.5f * b2Cross(points[i] - points[0], points[i + 1] - points[0]);
    return distinct >= 3 && std::fabs(area) > 1e-5f;
}

Footprint ToFrame(const Footprint& world, const b2Transform& frame) {
    Footprint local = world;
    for (auto& circle : local.circles) circle.center = FromB2(b2MulT(frame, ToB2(circle.center)));
    for (auto& polygon : local.polygons)
        for (auto& p : polygon.points) p = FromB2(b2MulT(frame, ToB2(p)));
    return local;
}

// The collider's placement seen from the frame of the body it is on, with its shape's numbers: all
// that decides the fixtures' shape, and far cheaper to compare than the shape itself.
std::array<float, 19> ShapeInputs(const Matrix4x4& m, const b2Transform& frame, const Vector3& center,
                                  const float (&parameters)[3], bool trigger) {
    const float c = frame.q.c, s = frame.q.s;
    std::array<float, 19> out{};
    for (int column = 0; column < 4; ++column) {
        float x = m(0, column), z = m(2, column);
        if (column == 3) {
            x -= frame.p.x;
            z -= frame.p.y;
        }
        out[static_cast<size_t>(3 * column)] = c * x + s * z;
        out[static_cast<size_t>(3 * column + 1)] = m(1, column);
        out[static_cast<size_t>(3 * column + 2)] = -s * x + c * z;
    }
    out[12] = center.x;
    out[13] = center.y;
    out[14] = center.z;
    out[15] = parameters[0];
    out[16] = parameters[1];
    out[17] = parameters[2];
    out[18] = trigger ? 1.0f : 0.0f;
    return out;
}

bool Same(const std::array<float, 19>& a, const std::array<float, 19>& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > 1e-5f) return false;
    return true;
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
    ++changes_;
    c.hasSyncedKey_ = false;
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
    ++changes_;
    c.hasSyncedKey_ = false;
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

Rigidbody* PhysicsWorld::AttachedBodyOf(const Collider& c) const {
    if (bodyByObject_.empty()) return nullptr;
    for (const Transform* t = c.transform(); t; t = t->parent()) {
        auto it = bodyByObject_.find(t->gameObject());
        if (it != bodyByObject_.end()) return it->second;
    }
    return nullptr;
}

// ---- scene into the world ----

void PhysicsWorld::SyncForQuery() {
    if (synced_ && Transform::lastVersion() == syncedTransforms_ && changes_ == syncedChanges_ &&
        Layers::collisionMatrix() == lastMatrix_)
        return;
    Sync(false);
}

void PhysicsWorld::SyncAll() { Sync(false); }

void PhysicsWorld::Sync(bool purgeDeparted) {
    if (purgeDeparted) PurgeDeparted();
    for (Rigidbody* rb : bodies_)
        if (rb->IsAlive()) SyncBody(*rb);
    for (Collider* c : colliders_) {
        if (!c->IsAlive() || (c->hasSyncedKey_ && KeyOf(*c) == c->syncedKey_)) continue;
        SyncCollider(*c);
        ++colliderSyncs_;
        c->syncedKey_ = KeyOf(*c);
        c->hasSyncedKey_ = true;
    }
    RefilterIfMatrixChanged();
    for (Rigidbody* rb : bodies_) ApplyMass(*rb);
    synced_ = true;
    syncedTransforms_ = Transform::lastVersion();
    syncedChanges_ = changes_;
}

Collider::SyncKey PhysicsWorld::KeyOf(const Collider& c) const {
    Collider::SyncKey key;
    key.worldVersion = c.transform()->worldVersion();
    key.bodiesVersion = bodiesVersion_;
    key.layer = c.gameObject()->layer;
    key.trigger = c.isTrigger;
    float shape[6] = {c.center.x, c.center.y, c.center.z};
    float parameters[3];
    c.ShapeParameters(parameters);
    std::copy(std::begin(parameters), std::end(parameters), shape + 3);
    for (size_t i = 0; i < 6; ++i) key.shape[i] = std::bit_cast<uint32_t>(shape[i]);
    if (c.builtOn_ && c.builtOn_->body_) {
        // A body also moves by the simulation; its transform is written back only after the step.
        const b2Transform& frame = c.builtOn_->body_->GetTransform();
        const float numbers[4] = {frame.p.x, frame.p.y, frame.q.s, frame.q.c};
        for (size_t i = 0; i < 4; ++i) key.bodyFrame[i] = std::bit_cast<uint32_t>(numbers[i]);
    }
    return key;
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
    if (!IsFinite(m) || !WithinPhysicsRange(c.WorldBounds(m))) {
        if (!c.reportedBadTransform_)
            Debug::LogError(std::string(c.TypeName()) + " on '" + NameOf(c) + "': its transform is not finite or it reaches beyond " +
                            std::to_string(static_cast<int>(kPhysicsExtent)) + " world units; the collider stays where it was.");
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
        const float angle = -FloorYawOfAxes(m.MultiplyVector(Vector3::forward), m.MultiplyVector(Vector3::right));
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

    float parameters[3];
    c.ShapeParameters(parameters);
    const auto inputs = ShapeInputs(m, target->GetTransform(), c.center, parameters, c.isTrigger);
    if (c.hasBuiltFrom_ && Same(inputs, c.builtFrom_)) return;
    c.builtFrom_ = inputs;
    c.hasBuiltFrom_ = true;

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
        if (Box2DAcceptsPolygon(points, count)) {
            shape.Set(points, count);
        } else {
            // Squashed by rounding: the thinnest box around it stands in.
            b2AABB box{points[0], points[0]};
            for (int i = 1; i < count; ++i) box.Combine(b2AABB{points[i], points[i]});
            const b2Vec2 half = 0.5f * (box.upperBound - box.lowerBound);
            shape.SetAsBox(std::max(half.x, kFloorMinHalfExtent), std::max(half.y, kFloorMinHalfExtent), box.GetCenter(), 0.0f);
        }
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
    c.hasBuiltFrom_ = false;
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

}  // namespace engine
