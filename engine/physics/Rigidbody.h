#pragma once
// A body the physics world moves: the player, anything pushed or driven on the floor.
//
// Every Rigidbody is simulated as a moving body on the floor plane (X-Z); height is not simulated,
// so gravity has no effect. After each physics step the body's place is written back into the
// Transform, keeping the Transform's height; a Transform moved by code is carried into the body before
// the next step (a teleport: no sweep, no contact on the way).
//
// MovePosition(target) drives the body to the target in the next physics step as a solid: the step
// gives the body exactly the velocity that reaches the target, so walls, furniture and other solid
// bodies stop it (it slides along them) and a fast move cannot pass through a thin wall (continuous
// collision against static colliders, and against bodies once the move is longer than half the body).
// After that step the body's velocity is what it was before, so a driven body never coasts. A move
// longer than the physics engine's limit of 2 units per step goes on over the following steps until
// it arrives or something stops it. The target's height is taken as the new height. Frozen position
// axes hold for moves too; teleports ignore them.
//
// isKinematic: the body moves only when code moves it (MovePosition, MoveRotation, teleports): forces
// and velocities do not move it and other bodies cannot push it, while it pushes them aside. Unlike a
// classic kinematic body it still stops at static colliders and other kinematic bodies, which is what
// keeps a code-driven player out of the walls.
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

class b2Body;

namespace engine {

class PhysicsWorld;

// Bit flags, combinable.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// Kept for scene files; the floor world does not interpolate.
enum class RigidbodyInterpolation : int { None = 0, Interpolate = 1, Extrapolate = 2 };

enum class ForceMode : int { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

class Rigidbody final : public Component {
    ENGINE_TYPE(Rigidbody)
public:
    bool isKinematic = false;
    bool useGravity = true;  // kept for scene files; nothing falls on the floor plane
    float mass = 1.0f;
    float drag = 0.0f;          // linear damping, per second
    float angularDrag = 0.05f;  // angular damping, per second
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;

    // Only the turn about Y exists on the floor, so freezing rotation means freezing that turn.
    bool freezeRotation() const { return HasFlag(constraints, RigidbodyConstraints::FreezeRotationY); }
    void SetFreezeRotation(bool freeze);

    // The body's place after the last step (height from the Transform).
    Vector3 position() const;
    // Teleports the body and its Transform now.
    void SetPosition(const Vector3& value);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& value);

    // World units per second on the floor; y is always 0.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& value);
    // Radians per second about Y (only y is used).
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& value);

    // Takes effect at the next physics step; the last call before the step wins.
    void MovePosition(const Vector3& target);
    void MoveRotation(const Quaternion& target);
    // Ignored by kinematic bodies, as forces are.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

private:
    friend class PhysicsWorld;

    struct Applied {  // the settings the simulated body was last given
        bool isKinematic = false;
        float mass = 1.0f, drag = 0.0f, angularDrag = 0.05f;
        int constraints = 0;
    };

    b2Body* body_ = nullptr;
    int listIndex_ = -1;
    Applied applied_;
    bool massDirty_ = true;
    // The Transform as the last step (or teleport) left it, read back, to notice code moving it.
    float writtenX_ = 0.0f, writtenZ_ = 0.0f, writtenYaw_ = 0.0f;
    bool hasMove_ = false;
    Vector3 moveTarget_;
    bool hasTurn_ = false;
    Quaternion turnTarget_;
    float minExtent_ = 0.5f;  // half the narrowest solid part, for deciding on continuous collision
    bool reportedBadValue_ = false;
};

}  // namespace engine
