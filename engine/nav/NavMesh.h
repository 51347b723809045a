#pragma once
// The navigation mesh of the scene, for game code and hosts.
//
// The mesh is built from the scene's active NavMeshSurface floors minus its carving NavMeshObstacles:
// automatically in the first frame after a surface is enabled (a scene load), or earlier the moment an
// agent needs it. When furniture is shown or hidden (an unlock zone opening a room), the mesh is marked
// out of date and rebuilt at the next navigation step while `autoRebuild` is on; with it off, call
// Build() once after the scene's obstacles have changed (for example at the end of an unlock), not per
// frame: a build of a hospital floor costs milliseconds. Agents keep their places and destinations
// across a rebuild.
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshPath.h"

namespace engine {

class NavMesh {
public:
    // Builds now from the scene. False, with the reason logged, when there is no active surface or
    // nothing is walkable; there is then no mesh.
    static bool Build();
    // Drops the mesh (agents leave it, keeping their destinations); nothing builds again on its own
    // until a surface is enabled or Build is called.
    static void Clear();
    static bool IsBuilt();
    // Obstacles or surfaces changed since the last build.
    static bool IsOutOfDate();
    // Rebuild at the next navigation step when the mesh is out of date (default on).
    static bool autoRebuild;
    static const NavBuildStats& lastBuildStats();

    // The walkable point nearest to `source` within `maxDistance` (as a box around it).
    static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance);
    // A path between the walkable points nearest to the two ends; true for a complete or partial path.
    static bool CalculatePath(const Vector3& source, const Vector3& target, NavMeshPath& path);
};

}  // namespace engine
