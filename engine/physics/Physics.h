#pragma once
// Queries and settings of the physics world.
//
// Queries work on the floor: a collider is treated as an upright prism of unlimited height over its
// shadow, so a ray meets it where the ray's path over the floor does, and its distance is measured
// along the ray itself. A ray that starts inside a collider does not hit that collider; a vertical ray
// hits nothing. Queries see the scene as it is at the call: transforms moved since the last step and
// colliders enabled since then count. A query costs no sync when nothing of that changed since the
// last one; so fields of a collider or body that code writes directly (a box's size, isTrigger) count
// from the next step, from a query after any transform moved, or at once after SyncTransforms().
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction : int { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;   // at the ray's own height
    Vector3 normal;  // horizontal, facing the ray
    float distance = 0.0f;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

class Physics {
public:
    static constexpr uint32_t AllLayers = 0xFFFFFFFFu;
    static constexpr uint32_t IgnoreRaycastLayer = 1u << 2;
    static constexpr uint32_t DefaultRaycastLayers = AllLayers & ~IgnoreRaycastLayer;

    // Whether queries meet trigger colliders when they do not say (QueryTriggerInteraction::UseGlobal).
    static bool queriesHitTriggers;

    // The nearest collider on the layers of `layerMask` along the ray, within maxDistance.
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                        RaycastHit& hit, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        uint32_t layerMask = DefaultRaycastLayers);

    // Every collider on the layers of `layerMask` whose shadow meets the circle of `radius` around
    // `center` on the floor, in instance-id order.
    static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, uint32_t layerMask = AllLayers,
                                                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // The layer collision matrix; contacts already made between the two layers end at the next step.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // Brings the physics world up to the scene now, every collider's fields included (queries do this
    // themselves when a transform moved or a collider came or went).
    static void SyncTransforms();
};

}  // namespace engine
