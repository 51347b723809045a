/*
 * Turns floor quads and block footprints into one Detour tile, running Recast's stages in a fixed
 * order because each reads the output of the one before. Floors become triangles, then a height
 * field, from which the blocks are cut and the agent radius is eroded. What remains is split into
 * regions, traced as contours, cut into polygons and packed for Detour. Each build keeps its state
 * in locals, and a failure at any stage returns an empty mesh with a reason.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Mathf.h"

namespace engine {

// Kept out of the header, where dtNavMesh is only forward declared, so that users of NavMeshData
// need no Detour includes.
void NavMeshDeleter::operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }

namespace {

// The one walkable area id; every polygon gets the one flag the query filters accept.
constexpr unsigned short kWalkableFlag = 0x01;

// One overload per Recast type lets a single deleter serve every RecastPtr, so each early return
// in BuildNavMesh frees the stages built so far.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// Returns the first problem found, or an empty string when the settings can be used. The
// comparisons are negated so that NaN, which fails every comparison, is rejected too.
std::string CheckSettings(const NavBuildSettings& s) {
    if (!(s.cellSize > 0.0f)) return "the cell size must be above zero (got " + FormatNumber(s.cellSize, "G") + ")";
    if (!(s.agentRadius >= 0.0f)) return "the agent radius must not be negative (got " + FormatNumber(s.agentRadius, "G") + ")";
    if (!(s.agentHeight > 0.0f)) return "the agent height must be above zero (got " + FormatNumber(s.agentHeight, "G") + ")";
    if (!(s.agentMaxClimb >= 0.0f)) return "the agent climb must not be negative (got " + FormatNumber(s.agentMaxClimb, "G") + ")";
    return {};
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

NavBuildResult BuildNavMesh(const std::vector<NavFloor>& floors, const std::vector<NavBlock>& obstacles,
                            const NavBuildSettings& settings) {
    const auto started = std::chrono::steady_clock::now();
    NavBuildResult result;
    // The result is moved because its mesh pointer can't be copied. Statistics gathered before the
    // failure go out with the error.
    auto fail = [&](std::string why) {
        result.mesh.reset();
        result.error = std::move(why);
        return std::move(result);
    };
    result.stats.floors = static_cast<int>(floors.size());
    result.stats.obstacles = static_cast<int>(obstacles.size());

    if (floors.empty()) return fail("there is no walkable floor");
    if (std::string bad = CheckSettings(settings); !bad.empty()) return fail(bad);

    // Floor triangles and the bounds they span.
    std::vector<float> verts;
    std::vector<int> tris;
    float bmin[3] = {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    float bmax[3] = {-Mathf::Infinity, -Mathf::Infinity, -Mathf::Infinity};
    for (const NavFloor& floor : floors) {
        const int base = static_cast<int>(verts.size() / 3);
        for (const Vector3& c : floor.corners) {
            if (!Finite(c)) return fail("a floor corner is not a finite number");
            verts.insert(verts.end(), {c.x, c.y, c.z});
            bmin[0] = std::min(bmin[0], c.x), bmin[1] = std::min(bmin[1], c.y), bmin[2] = std::min(bmin[2], c.z);
            bmax[0] = std::max(bmax[0], c.x), bmax[1] = std::max(bmax[1], c.y), bmax[2] = std::max(bmax[2], c.z);
        }
        // Splits the quad along the diagonal from corner 0 to corner 2. The second floor has base
        // 4, giving triangles 4, 5, 6 and 4, 6, 7.
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // Only the x and z extents count, since a level floor has no height.
    if (bmax[0] - bmin[0] <= 0.0f || bmax[2] - bmin[2] <= 0.0f) return fail("the walkable floor has no area");

    // A floor far larger than a hospital gets a coarser grid rather than a build of many seconds.
    float cs = settings.cellSize;
    const float longest = std::max(bmax[0] - bmin[0], bmax[2] - bmin[2]);
    // A floor 200 m long at 0.1 m would need 2000 cells, so the cell grows to 200 / 1024, about
    // 0.195 m. Everything below must use cs, not settings.cellSize.
    if (longest / cs > static_cast<float>(kMaxNavGridSide)) cs = longest / static_cast<float>(kMaxNavGridSide);
    const float ch = std::max(0.05f, cs * 0.5f);

    // Room under and over the floors; the lower bound sits a whole number of cells below the lowest
    // floor (minus a hair) so that a flat floor lands exactly on a cell boundary.
    bmin[1] -= 20.0f * ch - 1e-4f;
    // Leaves headroom above the highest floor inside the grid.
    bmax[1] += settings.agentHeight + 1.0f;

    rcConfig cfg{};
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = 45.0f;
    // Recast wants these limits in cells. Height and radius round up and climb rounds down, so the
    // grid never grants more than the agent can do. With the default settings ch is 0.05, giving a
    // height of 40 cells, a climb of 8 and a radius of 5.
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentMaxClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));
    // Long edges are split every 12 m, but never into pieces shorter than 12 cells: on the coarse grid of
    // a huge floor, one-cell pieces give contours of thousands of points that take minutes to triangulate.
    cfg.maxEdgeLen = std::max(12, static_cast<int>(12.0f / cs));
    cfg.maxSimplificationError = 1.3f;
    // Both areas are in cells: at 0.1 m, isolated patches under 0.64 m² are dropped, and regions
    // under 4 m² are merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    // The grid's height is its cell count along z, not its vertical extent.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    result.stats.gridWidth = cfg.width;
    result.stats.gridHeight = cfg.height;
    result.stats.cellSize = cs;

    // False turns off Recast's own log and timers; failures are reported through the result
    // instead.
    rcContext ctx(false);

    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("out of memory for the height field");
    // The floors are walkable whatever their winding; obstacles are carved out below.
    std::vector<unsigned char> areas(tris.size() / 3, RC_WALKABLE_AREA);
    if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), areas.data(),
                              static_cast<int>(areas.size()), *solid, cfg.walkableClimb))
        return fail("could not rasterize the floors");
    // These filters work on the solid spans, so they must run before the compact field is built
    // from them.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("could not build the compact height field");
    // The compact field holds all that later stages need, so the larger input can go early.
    solid.reset();

    // Carve before eroding, so that agents keep their radius away from furniture as from the floor's edge.
    std::vector<float> poly;
    for (const NavBlock& block : obstacles) {
        if (block.footprint.size() < 3) continue;
        poly.clear();
        // Footprints are 2D, with their y being world z. The zero height is a filler, since the
        // vertical range is passed separately.
        for (const Vector2& p : block.footprint) poly.insert(poly.end(), {p.x, 0.0f, p.y});
        rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(block.footprint.size()),
                             block.bottom - settings.agentHeight, block.top, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("could not erode the walkable area");
    // Watershed regions grow from this distance field, so it must be computed after the last
    // change to the areas.
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("could not build the distance field");
    if (!rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("could not build regions");

    RecastPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("could not trace the contours");
    // Tracing succeeds even with no contours, so the empty case needs its own check.
    if (cset->nconts == 0) return fail("nothing is walkable once obstacles and the agent radius are taken away");

    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("could not build polygons");
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("could not build the detail mesh");
    if (pmesh->npolys == 0) return fail("nothing is walkable once obstacles and the agent radius are taken away");
    // Detour indexes vertices with 16 bits and would refuse this mesh; checking here gives a
    // clearer reason.
    if (pmesh->nverts >= 0xffff) return fail("the mesh has too many vertices for one tile; use a larger cell size");

    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // Unlike cfg, these agent sizes are in world units.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    // Packing copies the arrays into one block from Detour's allocator, so the Recast meshes may
    // be freed on return, and the block must be released with dtFree.
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("could not pack the navigation mesh");
    NavMeshData mesh(dtAllocNavMesh());
    if (!mesh) {
        dtFree(data);
        return fail("out of memory for the navigation mesh");
    }
    // The mesh owns the data once init succeeds (DT_TILE_FREE_DATA); a failed init leaves it to us.
    if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        return fail("could not load the navigation mesh");
    }

    result.mesh = std::move(mesh);
    result.stats.polygons = pmesh->npolys;
    result.stats.vertices = pmesh->nverts;
    result.stats.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return result;
}

}  // namespace engine
