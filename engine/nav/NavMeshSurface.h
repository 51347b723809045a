#pragma once
// The walkable floor of a scene: a rectangle in the object's local X-Z plane, and the agent size the
// navigation mesh is carved for. Every active surface of the scene goes into one mesh; the agent
// settings of the first one found are used.
#include "engine/nav/NavMeshBuilder.h"
#include "engine/scene/Component.h"

namespace engine {

class NavMeshSurface : public Component {
    ENGINE_TYPE(NavMeshSurface)
public:
    // Local rectangle `size.x` by `size.z` around `center`, scaled, turned and placed by the transform;
    // the default (1, 0, 1) is the object's own box footprint (its scale). size.y is not used.
    Vector3 size{1.0f, 0.0f, 1.0f};
    Vector3 center;
    float agentRadius = 0.5f;    // clearance kept from obstacles and the floor's edge
    float agentHeight = 2.0f;    // headroom needed under obstacles
    float agentMaxClimb = 0.4f;  // highest step between floors
    float cellSize = 0.1f;       // mesh resolution on the floor plane, in metres

    void Fields(FieldVisitor& v) override;

    NavFloor WorldFloor() const;
    NavBuildSettings BuildSettings() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
