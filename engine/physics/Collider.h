#pragma once
// Colliders: the solid and trigger volumes of the physics world.
//
// The game is played on the floor (the X-Z plane), so a collider is simulated as its shadow on the
// floor; height plays no part in contacts. A collider belongs to the nearest enabled Rigidbody on its
// object or a parent (several colliders under one body make one compound body); without one it is
// static and follows its transform when code moves it.
//
// Which colliders meet: the layer collision matrix (Layers::Collide, Physics::IgnoreLayerCollision)
// decides, for solid contacts and triggers alike. Two colliders without a Rigidbody never meet, nor do
// two colliders of the same body. A trigger pair therefore needs a Rigidbody on at least one side;
// a trigger meets solid colliders and other triggers.
//
// Trigger hooks, each physics step, after the world has moved:
//   - OnTriggerEnter(other) once, in the step the two start to overlap;
//   - OnTriggerStay(other) in every step they overlap, the step of entering included;
//   - OnTriggerExit(other) in the step they separate.
// Within a step every Enter comes first, then every Stay, then every Exit; within each group pairs go
// by the instance ids of their colliders (lower first), and each pair is told to the side of the
// lower id first. A side is every component that gets hooks on the collider's object and, for a
// collider on a child of its Rigidbody, on the body's object too. The hook receives the OTHER
// collider.
//
// Leaving the world (the rule for disable, deactivate and destroy): a collider leaves in its
// OnDisable, that is when it is disabled, when its object becomes inactive, and when it or its object
// is destroyed (at the end of that frame, or at the start of the next physics step if one comes
// first). At that moment every collider it overlapped gets OnTriggerExit at once, in instance-id
// order. The leaving side's own components get OnTriggerExit too only when its object stays active
// and alive (the collider alone was disabled or destroyed); a deactivated or destroyed object gets no
// hooks. Enabling it again starts afresh: Enter comes again in the next step it overlaps.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Matrix4x4.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Footprint.h"
#include "engine/scene/Component.h"

class b2Body;
class b2Fixture;

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
public:
    bool isTrigger = false;
    Vector3 center = Vector3::zero;  // in the object's local space

    // The body this collider moves with: the nearest enabled Rigidbody on its object or a parent.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the collider.
    Bounds bounds() const;

    // The shadow on the floor for a given object-to-world matrix.
    virtual Footprint FloorFootprint(const Matrix4x4& localToWorld) const = 0;
    virtual Bounds WorldBounds(const Matrix4x4& localToWorld) const = 0;

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~Collider() override;

private:
    friend class PhysicsWorld;

    // The shape's own numbers (size, radius, ...), up to three, for noticing when it changes.
    virtual void ShapeParameters(float (&out)[3]) const = 0;

    // The physics world's bookkeeping; only PhysicsWorld touches these.
    bool inWorld_ = false;
    int listIndex_ = -1;
    Rigidbody* builtOn_ = nullptr;        // body the fixtures are on, null when static
    b2Body* staticBody_ = nullptr;        // own static body when there is no Rigidbody
    std::vector<b2Fixture*> fixtures_;
    Footprint builtShape_;                // fixtures' shape in the frame of the body they are on
    // What the fixtures were built from: the collider's placement relative to that body and its
    // numbers. While it stays the same the footprint is not recomputed.
    std::array<float, 19> builtFrom_{};
    bool hasBuiltFrom_ = false;
    bool builtTrigger_ = false;
    int builtLayer_ = 0;
    bool reportedBadLayer_ = false;
    bool reportedBadTransform_ = false;

    // Everything a sync reads, as the last one saw it. While all of it is the same to the bit, a
    // sync would leave the fixtures as they are, so it passes the collider by.
    struct SyncKey {
        uint64_t worldVersion = 0;    // of the transform and its parents
        uint64_t bodiesVersion = 0;   // of the physics world's set of bodies
        int layer = 0;
        bool trigger = false;
        // Floats by their bits, so that any change at all counts (and -0 is not 0).
        uint32_t shape[6] = {};       // center, then the shape's own numbers
        uint32_t bodyFrame[4] = {};   // where the body it is on stands, when it is on one
        bool operator==(const SyncKey&) const = default;
    };
    SyncKey syncedKey_;
    bool hasSyncedKey_ = false;
};

}  // namespace engine
