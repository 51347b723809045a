#pragma once
// Builds a Detour navigation mesh with Recast from plain geometry: walkable floor rectangles and the
// footprints of static obstacles. Knows nothing of the scene; NavMesh collects the input from it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

class dtNavMesh;

namespace engine {

// A walkable quadrilateral in world space (corners in order around it).
struct NavFloor {
    Vector3 corners[4];
};

// Navigation areas, numbered as in the engine the game was written against: 0 is plain floor, 1 is not
// walkable (carved out), and 2 up to kNavAreaCount - 1 are the scene's own kinds of floor. An agent walks
// the areas whose bits are set in its areaMask.
constexpr int kWalkableNavArea = 0;
constexpr int kNotWalkableNavArea = 1;
constexpr int kNavAreaCount = 16;

// A convex footprint on the floor plane (x, z pairs) over the vertical range [bottom, top] that turns the
// floor under it into `area` (a floor lower than `bottom` by less than the agent height counts as under
// it: no headroom). An obstacle carves the floor out (not walkable); other areas stay walkable for the
// agents whose areaMask has them.
struct NavBlock {
    std::vector<Vector2> footprint;
    float bottom = 0.0f;
    float top = 0.0f;
    int area = kNotWalkableNavArea;
};

struct NavBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentMaxClimb = 0.4f;
    float cellSize = 0.1f;
};

struct NavBuildStats {
    int polygons = 0;
    int vertices = 0;
    int gridWidth = 0;
    int gridHeight = 0;
    int floors = 0;
    int obstacles = 0;
    float cellSize = 0.0f;
    double milliseconds = 0.0;
};

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using NavMeshData = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

struct NavBuildResult {
    NavMeshData mesh;    // null when the build failed
    NavBuildStats stats;
    std::string error;   // why it failed, for the log
};

// The largest grid side; a bigger floor gets a coarser cell so that a build stays fast and small.
constexpr int kMaxNavGridSide = 1024;

NavBuildResult BuildNavMesh(const std::vector<NavFloor>& floors, const std::vector<NavBlock>& obstacles,
                            const NavBuildSettings& settings);

}  // namespace engine
