/*
 * Supplies NavWorld with floors and build settings, which Build reads afresh each time, and
 * reports when a surface comes or goes. NavWorld counts enabled surfaces, so the enable and
 * disable calls must stay paired.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/nav/NavWorld.h"
#include "engine/scene/FieldRanges.h"
#include "engine/scene/Transform.h"

namespace engine {

void NavMeshSurface::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("size", size, kWorldRange);
    v("center", center, kWorldRange);
    v("agentRadius", agentRadius, kAgentSizeRange);
    v("agentHeight", agentHeight, kAgentSizeRange);
    v("agentMaxClimb", agentMaxClimb, kAgentSizeRange);
    v("cellSize", cellSize, kCellSizeRange);
}

NavFloor NavMeshSurface::WorldFloor() const {
    const float hx = size.x * 0.5f, hz = size.z * 0.5f;
    const Transform& t = *transform();
    NavFloor floor;
    // The corners go round the rectangle's edge, not row by row. Each is transformed separately,
    // so a tilted surface gives a sloping floor.
    floor.corners[0] = t.TransformPoint(center + Vector3(-hx, 0.0f, -hz));
    floor.corners[1] = t.TransformPoint(center + Vector3(-hx, 0.0f, hz));
    floor.corners[2] = t.TransformPoint(center + Vector3(hx, 0.0f, hz));
    floor.corners[3] = t.TransformPoint(center + Vector3(hx, 0.0f, -hz));
    return floor;
}

NavBuildSettings NavMeshSurface::BuildSettings() const {
    NavBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentMaxClimb = agentMaxClimb;
    s.cellSize = cellSize;
    return s;
}

void NavMeshSurface::OnEnable() { NavWorld::Get().SurfaceEnabled(); }
void NavMeshSurface::OnDisable() { NavWorld::Get().SurfaceDisabled(); }
// Disabling only marks the mesh out of date; this drops it at once if this surface went into it.
void NavMeshSurface::OnDestroy() { NavWorld::Get().SurfaceDestroyed(*this); }

}  // namespace engine
