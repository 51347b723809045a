/*
 * Gives static access to the one NavWorld: the build and state calls pass straight through, while
 * the two queries first make sure there is a mesh and snap their points to it. CalculatePath finds
 * a chain of polygons and has NavWorld turn it into corner points. Both queries reset their output
 * before anything can fail, so a failed call never shows the previous result.
 */
#include "engine/nav/NavMesh.h"

#include "engine/nav/NavWorld.h"

namespace engine {

bool NavMesh::autoRebuild = true;

bool NavMesh::Build() { return NavWorld::Get().Build(); }
void NavMesh::Clear() { NavWorld::Get().Clear(); }
bool NavMesh::IsBuilt() { return NavWorld::Get().HasMesh(); }
bool NavMesh::IsOutOfDate() { return NavWorld::Get().OutOfDate(); }
const NavBuildStats& NavMesh::lastBuildStats() { return NavWorld::Get().lastBuild(); }

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance) {
    hit = NavMeshHit{};
    NavWorld& world = NavWorld::Get();
    // Written as a negation so that a NaN distance is refused as well.
    if (!(maxDistance >= 0.0f) || !world.EnsureMesh()) return false;
    dtPolyRef ref = 0;
    Vector3 nearest;
    if (!world.FindNearest(source, maxDistance, maxDistance, ref, nearest)) return false;
    const float distance = Vector3::Distance(source, nearest);
    // The search covers a box, whose corners lie further out than maxDistance: with 1, a point
    // offset by (0.9, 0, 0.9) is found but is about 1.27 away, so it is refused.
    if (distance > maxDistance) return false;
    hit.position = nearest;
    hit.distance = distance;
    hit.hit = true;
    return true;
}

bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, NavMeshPath& path) {
    path.corners.clear();
    path.status = NavMeshPathStatus::PathInvalid;
    NavWorld& world = NavWorld::Get();
    if (!world.EnsureMesh()) return false;
    dtPolyRef startRef = 0, endRef = 0;
    Vector3 start, end;
    if (!world.FindNearest(source, NavWorld::kPlacementRange, NavWorld::kPlacementHeight, startRef, start) ||
        !world.FindNearest(target, NavWorld::kPlacementRange, NavWorld::kPlacementHeight, endRef, end))
        return false;

    constexpr int kMaxPolys = 256;
    dtPolyRef polys[kMaxPolys];
    int count = 0;
    // Detour reads three floats from each address, so x, y and z of Vector3 must lie next to each
    // other in that order.
    const dtStatus status =
        world.query()->findPath(startRef, endRef, &start.x, &end.x, world.filter(), polys, &count, kMaxPolys);
    if (dtStatusFailed(status) || count == 0) return false;
    // Detour reports success even when the target was not reached, so the last polygon and the
    // detail flag tell. A route cut off at kMaxPolys also counts as partial.
    const bool partial = polys[count - 1] != endRef || dtStatusDetail(status, DT_PARTIAL_RESULT);
    if (polys[count - 1] != endRef) {
        // The path ends in the reachable polygon closest to the target.
        float closest[3];
        if (dtStatusFailed(world.query()->closestPointOnPoly(polys[count - 1], &end.x, closest, nullptr))) return false;
        end = Vector3(closest[0], closest[1], closest[2]);
    }
    if (!world.StraightPath(start, end, polys, count, path.corners)) return false;
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

}  // namespace engine
