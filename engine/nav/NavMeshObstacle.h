#pragma once
// A static obstacle carved out of the navigation mesh when it is built: furniture, walls, desks.
// Only active, enabled, carving obstacles count. The mesh does not follow an obstacle that moves;
// showing or hiding one (or enabling the component) marks the mesh out of date (see NavMesh), and
// each such change costs a rebuild: keep obstacles off objects that come and go often (pooled ones).
#include "engine/nav/NavMeshBuilder.h"
#include "engine/scene/Component.h"

namespace engine {

// The footprint on the floor plane and the vertical range of a box of local `size` around local `center`,
// scaled, turned and placed by `t`.
NavBlock WorldBoxBlock(const Transform& t, const Vector3& center, const Vector3& size);

// Same names and values as the engine the game was written against.
enum class NavMeshObstacleShape { Capsule = 0, Box = 1 };

class NavMeshObstacle : public Component {
    ENGINE_TYPE(NavMeshObstacle)
public:
    NavMeshObstacleShape shape = NavMeshObstacleShape::Box;
    Vector3 center;                      // local, scaled by the transform
    Vector3 size{1.0f, 1.0f, 1.0f};      // box: local size, scaled and turned by the transform
    float radius = 0.5f;                 // capsule: upright, radius scaled by the larger of scale x and z
    float height = 2.0f;                 // capsule: height scaled by scale y
    // Carved into the mesh at build time. A non-carving obstacle has no effect: the game has no
    // moving obstacles other than the agents, which avoid each other through the crowd.
    bool carving = true;

    void Fields(FieldVisitor& v) override;

    // The footprint on the floor plane and the vertical range it blocks, in world space.
    NavBlock WorldBlock() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
