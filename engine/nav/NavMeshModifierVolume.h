#pragma once
// A box that gives the floor under it an area of its own when the navigation mesh is built: a bed, say,
// that patients lie down on but staff walk round. Agents walk an area only when its bit is set in their
// areaMask. Like a carving obstacle it counts only while active and enabled; the mesh does not follow it
// when it moves, and showing or hiding it marks the mesh out of date.
#include "engine/nav/NavMeshBuilder.h"
#include "engine/scene/Component.h"

namespace engine {

class NavMeshModifierVolume : public Component {
    ENGINE_TYPE(NavMeshModifierVolume)
public:
    Vector3 center;                  // local, scaled by the transform
    Vector3 size{1.0f, 1.0f, 1.0f};  // local size, scaled and turned by the transform
    int area = kWalkableNavArea;     // 0 or 2 to kNavAreaCount - 1; 1 carves the floor out

    void Fields(FieldVisitor& v) override;

    NavBlock WorldBlock() const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
