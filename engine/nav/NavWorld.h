#pragma once
// The navigation state of the process: the mesh and its query object, the crowd that steps the agents,
// and the list of enabled agents. The components and the NavMesh facade talk to it; game code uses
// NavMesh and NavMeshAgent.
//
// Life of the mesh:
//  - a surface being enabled asks for a build at the next navigation step (so a loaded scene gets its
//    mesh in its first frame); an agent warped or sent somewhere before that step waits for it
//    (FirstBuildPending), anything else that needs the mesh earlier builds it at once;
//  - with no mesh and agents waiting, the step builds one automatically; a failed automatic build is
//    not retried until a surface is enabled or Build is called, so a scene without a floor logs once;
//  - enabling or disabling a surface, a carving obstacle or a modifier volume marks the mesh out of date, and the next
//    step rebuilds it (NavMesh::autoRebuild); agents keep their places and destinations across it;
//  - destroying a surface the mesh was built from drops the mesh; NavMesh::Clear drops it too and
//    leaves it dropped until something builds again.
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/scene/Object.h"

namespace engine {

class NavMeshAgent;
class NavMeshSurface;

class NavWorld {
public:
    static NavWorld& Get();

    // How far from a point the mesh is searched for a place to stand (agents, destinations, warps).
    static constexpr float kPlacementRange = 2.5f;
    static constexpr float kPlacementHeight = 2.0f;

    // ---- the mesh ----
    // Builds from the scene's active surfaces and carving obstacles; on failure logs why and leaves
    // no mesh. Agents are put back on the new mesh where they stood and keep their destinations.
    bool Build();
    void Clear();
    bool HasMesh() const { return mesh_ != nullptr; }
    bool OutOfDate() const { return outOfDate_; }
    // True when there is a mesh, building one now if nothing has built it yet (see above).
    bool EnsureMesh();
    // A scene's surfaces came and its first navigation step, which builds the mesh, has not run yet.
    // Agents placed or sent in that time wait for that build: a scene still loading shows more of
    // itself (stored unlocks) before the step, and building for them at once would build twice.
    bool FirstBuildPending() const { return !mesh_ && buildRequested_; }
    const NavBuildStats& lastBuild() const { return lastBuild_; }
    // Meshes built since the process started (a start-up should build one).
    int buildCount() const { return buildCount_; }

    void SurfaceEnabled();
    void SurfaceDisabled();
    void GeometryChanged();
    void SurfaceDestroyed(const NavMeshSurface& surface);

    // ---- queries on the current mesh (false without one) ----
    // On the polygons `only` lets through (every walkable polygon without it).
    bool FindNearest(const Vector3& position, float range, float height, dtPolyRef& ref, Vector3& nearest,
                     const dtQueryFilter* only = nullptr) const;
    // The corners from start to end through the given polygons (start and end included).
    bool StraightPath(const Vector3& start, const Vector3& end, const dtPolyRef* polys, int count,
                      std::vector<Vector3>& corners) const;
    dtNavMeshQuery* query() const { return query_.get(); }
    dtCrowd* crowd() const { return crowd_.get(); }
    const dtQueryFilter* filter() const { return crowd_ ? crowd_->getFilter(0) : &defaultFilter_; }
    // The crowd's filter for agents that walk the areas of `areaMask` (one bit per area).
    unsigned char FilterFor(int areaMask);
    const dtQueryFilter* filter(unsigned char index) const {
        return crowd_ ? crowd_->getFilter(index) : &defaultFilter_;
    }

    // ---- agents ----
    void AddAgent(NavMeshAgent& agent);
    void RemoveAgent(NavMeshAgent& agent);
    // Puts the agent into the crowd (building the mesh if needed); false when it cannot stand anywhere.
    bool Attach(NavMeshAgent& agent);
    size_t agentCount() const { return agents_.size(); }
    // Changes whenever agents may have moved or re-planned: cached path data is stale once it does.
    uint64_t version() const { return version_; }
    void Touch() { ++version_; }

    // One navigation step: mesh upkeep, then the crowd advances by the frame's scaled time.
    void Step();

private:
    struct CrowdFree {
        void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
    };
    struct QueryFree {
        void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
    };

    NavWorld() = default;
    void EnsureRegistered();
    // Drops the mesh and the crowd; agents stay listed and are put back when a mesh comes.
    void DropMesh();
    bool MakeCrowd(int capacity);
    // Takes every agent out of the crowd and puts it back (after a rebuild or a bigger crowd).
    void ReattachAll();
    int attachedCount() const;
    void ForgetIfIdle();

    NavMeshData mesh_;
    std::unique_ptr<dtNavMeshQuery, QueryFree> query_;
    std::unique_ptr<dtCrowd, CrowdFree> crowd_;
    int crowdCapacity_ = 0;
    static constexpr unsigned short kAllAreas = (1u << kNavAreaCount) - 1;
    std::vector<unsigned short> filterMasks_;  // the include flags of the crowd's filters, by index
    bool warnedFilters_ = false;
    float agentRadius_ = 0.5f;
    dtQueryFilter defaultFilter_;
    // The surfaces the mesh was built from, for identity only: a destroyed one drops the mesh in its
    // OnDestroy, before it is freed.
    std::vector<const NavMeshSurface*> sources_;
    NavBuildStats lastBuild_;
    int buildCount_ = 0;

    // Raw pointers are safe: an agent leaves this list in OnDisable, which always runs before it is freed.
    std::vector<NavMeshAgent*> agents_;
    int enabledSurfaces_ = 0;
    bool registered_ = false;
    bool buildRequested_ = false;
    bool outOfDate_ = false;
    bool autoBuildBlocked_ = false;
    uint64_t version_ = 1;
};

}  // namespace engine
