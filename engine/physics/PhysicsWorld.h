#pragma once
// The one Box2D world of the process and what keeps it in step with the scene: bodies and fixtures
// built from the components, transforms carried in before a step and written back after it, and the
// trigger hooks. Internal to the physics library; game code uses Rigidbody, the colliders and Physics.
// The floor maps onto Box2D's plane as FloorFrame.h says.
#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Footprint.h"
#include "engine/physics/TriggerPairs.h"

namespace engine {

class GameObject;
class Rigidbody;
class Transform;

class PhysicsWorld final : private b2ContactFilter, private b2ContactListener {
public:
    static PhysicsWorld& Get();

    // Component lifecycle.
    void AddCollider(Collider& collider);
    // Leaves the world and tells the colliders it overlapped at once (see Collider.h).
    void RemoveCollider(Collider& collider);
    // Leaves without any hook: for destructors, where no game code may run.
    void ForgetCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);

    // One physics step of `dt` seconds: scene into the world, simulate, world into the scene, hooks.
    void Step(float dt);
    // Scene into the world without simulating, for queries between steps: nothing to do when no
    // transform changed and nothing joined or left since the last sync.
    void SyncForQuery();
    // Scene into the world without simulating, every collider's and body's fields looked at.
    void SyncAll();
    // A field of a collider or body was written through its field list (scene files, copies).
    void NoteFieldsChanged() { ++changes_; }

    // The nearest registered body on the collider's object or its parents.
    Rigidbody* AttachedBodyOf(const Collider& collider) const;
    static Collider* ColliderOf(const b2Fixture* fixture) {
        return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
    }

    b2World& world() { return world_; }
    int bodyCount() const { return world_.GetBodyCount(); }
    size_t colliderCount() const { return colliders_.size(); }
    size_t triggerPairCount() const { return triggers_.size(); }
    // How many times a sync has looked at a collider's shape and placement, since the start.
    uint64_t colliderSyncs() const { return colliderSyncs_; }

private:
    PhysicsWorld();

    // b2ContactFilter / b2ContactListener.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;

    void EnsureRegistered();
    void Sync(bool purgeDeparted);
    void PurgeDeparted();
    void SyncBody(Rigidbody& body);
    void ApplySettings(Rigidbody& body);
    void ApplyMass(Rigidbody& body);
    void SyncCollider(Collider& collider);
    Collider::SyncKey KeyOf(const Collider& collider) const;
    int LayerOf(Collider& collider);
    void BuildFixtures(Collider& collider, b2Body& body, const Footprint& local);
    void ClearFixtures(Collider& collider);
    void Leave(Collider& collider, bool tellOthers);
    void RefilterIfMatrixChanged();
    void PrepareMove(Rigidbody& body, float dt);
    void FinishMove(Rigidbody& body);

    b2World world_;
    bool registered_ = false;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::unordered_map<const GameObject*, Rigidbody*> bodyByObject_;
    TriggerPairs triggers_;
    std::array<uint32_t, 32> lastMatrix_{};
    // Counters of changes no transform shows: bodies added or removed (which moves colliders from
    // one body to another), and any collider or body joining, leaving or having its fields read in.
    uint64_t bodiesVersion_ = 0;
    uint64_t changes_ = 0;
    // What the last sync saw of them and of the transforms.
    bool synced_ = false;
    uint64_t syncedTransforms_ = 0;
    uint64_t syncedChanges_ = 0;
    uint64_t colliderSyncs_ = 0;

    // Per body, for the step in progress.
    struct StepState {
        b2Vec2 start, velocity;
        float angle = 0.0f, angularVelocity = 0.0f, requested = 0.0f;
        bool moved = false, turned = false;
    };
    std::vector<StepState> stepStates_;
};

}  // namespace engine
