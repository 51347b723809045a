#pragma once
// Plain results of navigation queries: a path's corners and status, and a sampled point on the mesh.
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

// Same names and values as the engine the game was written against.
enum class NavMeshPathStatus {
    PathComplete = 0,  // the path ends at the destination
    PathPartial = 1,   // the destination cannot be reached; the path ends at the closest reachable point
    PathInvalid = 2,   // no path (destination or agent off the mesh, or no mesh)
};

const char* NavMeshPathStatusName(NavMeshPathStatus status);

struct NavMeshPath {
    // From the start point to the end point, one point per turn; empty when there is no path.
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    void ClearCorners() { corners.clear(); }
    // Length of the polyline through the corners.
    float Length() const;
};

struct NavMeshHit {
    Vector3 position;
    float distance = 0.0f;
    bool hit = false;
};

}  // namespace engine
