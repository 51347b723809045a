#include "engine/nav/NavWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshModifierVolume.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

constexpr int kInitialCrowdCapacity = 64;
constexpr int kMaxPathPolys = 256;
constexpr int kQueryNodes = 4096;
// The crowd misbehaves with long steps (it overshoots corners); a long frame is split into these.
constexpr float kMaxCrowdStep = 0.05f;

// One avoidance setting per band of priorities. Less important agents look further ahead and weigh a
// coming collision more, so they start giving way early; the most important ones react only to a
// collision about to happen, by which time the others are already out of their way.
void SetAvoidanceBands(dtCrowd& crowd) {
    for (int band = 0; band < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++band) {
        const float giveWay = static_cast<float>(band) / (DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS - 1);
        dtObstacleAvoidanceParams p{};
        p.velBias = 0.4f;
        p.weightDesVel = 2.0f;
        p.weightCurVel = 0.75f;
        p.weightSide = 0.75f;
        p.weightToi = 0.5f + 4.0f * giveWay;
        p.horizTime = 0.5f + 2.0f * giveWay;
        p.gridSize = 33;
        p.adaptiveDivs = 7;
        p.adaptiveRings = 2;
        p.adaptiveDepth = 3;
        crowd.setObstacleAvoidanceParams(band, &p);
    }
}

}  // namespace

NavWorld& NavWorld::Get() {
    static NavWorld world;
    return world;
}

void NavWorld::EnsureRegistered() {
    if (registered_) return;
    registered_ = true;
    // The frame loop outlives every reset, so one registration serves the whole process.
    FrameLoop::Get().Register(FramePhase::AfterUpdate, "navigation", [] { NavWorld::Get().Step(); });
}

// ---- the mesh ----

bool NavWorld::Build() {
    EnsureRegistered();
    buildRequested_ = false;
    outOfDate_ = false;
    autoBuildBlocked_ = false;

    std::vector<NavMeshSurface*> surfaces = World::Get().FindObjectsOfType<NavMeshSurface>();
    if (surfaces.empty()) {
        Debug::LogError("NavMesh.Build: there is no active NavMeshSurface in the scene, so there is no "
                        "navigation mesh and agents cannot walk");
        DropMesh();
        return false;
    }
    std::vector<NavFloor> floors;
    for (NavMeshSurface* s : surfaces) floors.push_back(s->WorldFloor());
    std::vector<NavBlock> blocks;
    for (NavMeshModifierVolume* v : World::Get().FindObjectsOfType<NavMeshModifierVolume>())
        blocks.push_back(v->WorldBlock());
    for (NavMeshObstacle* o : World::Get().FindObjectsOfType<NavMeshObstacle>())
        if (o->carving) blocks.push_back(o->WorldBlock());
    const NavBuildSettings settings = surfaces.front()->BuildSettings();

    NavBuildResult built = BuildNavMesh(floors, blocks, settings);
    ++buildCount_;
    lastBuild_ = built.stats;
    if (!built.mesh) {
        Debug::LogError("NavMesh.Build: the navigation mesh of '" + surfaces.front()->gameObject()->name +
                        "' could not be built: " + built.error);
        DropMesh();
        return false;
    }

    // Out of the old crowd before the mesh it points into goes away.
    for (NavMeshAgent* agent : agents_) agent->DetachFromCrowd(true);
    crowd_.reset();
    query_.reset();
    mesh_ = std::move(built.mesh);
    query_.reset(dtAllocNavMeshQuery());
    if (!query_ || dtStatusFailed(query_->init(mesh_.get(), kQueryNodes))) {
        Debug::LogError("NavMesh.Build: out of memory for the navigation queries");
        DropMesh();
        return false;
    }
    agentRadius_ = settings.agentRadius;
    sources_.assign(surfaces.begin(), surfaces.end());
    int capacity = std::max(crowdCapacity_, kInitialCrowdCapacity);
    while (capacity < static_cast<int>(agents_.size())) capacity *= 2;
    if (!MakeCrowd(capacity)) {
        DropMesh();
        return false;
    }
    ReattachAll();
    Touch();
    return true;
}

void NavWorld::DropMesh() {
    for (NavMeshAgent* agent : agents_) agent->DetachFromCrowd(true);
    crowd_.reset();
    query_.reset();
    mesh_.reset();
    sources_.clear();
    outOfDate_ = false;
    Touch();
}

void NavWorld::Clear() {
    DropMesh();
    buildRequested_ = false;
    // Cleared on purpose: no automatic build until a surface comes or someone calls Build.
    autoBuildBlocked_ = true;
}

bool NavWorld::EnsureMesh() {
    if (mesh_) return true;
    if (!buildRequested_ && autoBuildBlocked_) return false;
    if (!Build()) autoBuildBlocked_ = true;
    return mesh_ != nullptr;
}

void NavWorld::SurfaceEnabled() {
    EnsureRegistered();
    ++enabledSurfaces_;
    autoBuildBlocked_ = false;
    if (mesh_) outOfDate_ = true;
    else buildRequested_ = true;
}

void NavWorld::SurfaceDisabled() {
    enabledSurfaces_ = std::max(0, enabledSurfaces_ - 1);
    if (enabledSurfaces_ == 0) buildRequested_ = false;
    GeometryChanged();
    ForgetIfIdle();
}

void NavWorld::ForgetIfIdle() {
    // Nothing navigational is left (a reset, a scene unloaded): the next scene starts from scratch.
    if (enabledSurfaces_ > 0 || !agents_.empty()) return;
    buildRequested_ = false;
    autoBuildBlocked_ = false;
}

void NavWorld::GeometryChanged() {
    if (mesh_) outOfDate_ = true;
}

void NavWorld::SurfaceDestroyed(const NavMeshSurface& surface) {
    if (std::find(sources_.begin(), sources_.end(), &surface) != sources_.end()) DropMesh();
}

bool NavWorld::MakeCrowd(int capacity) {
    crowd_.reset(dtAllocCrowd());
    const float maxRadius = std::max(1.0f, agentRadius_ * 2.0f);
    if (!crowd_ || !crowd_->init(capacity, maxRadius, mesh_.get())) {
        Debug::LogError("NavMesh: out of memory for a crowd of " + std::to_string(capacity) + " agents");
        crowd_.reset();
        crowdCapacity_ = 0;
        return false;
    }
    crowdCapacity_ = capacity;
    SetAvoidanceBands(*crowd_);
    // Filter 0 walks every area; the others are handed out to the area masks agents ask for.
    filterMasks_.assign(1, kAllAreas);
    return true;
}

unsigned char NavWorld::FilterFor(int areaMask) {
    const unsigned short flags = static_cast<unsigned short>(areaMask & kAllAreas);
    if (!crowd_) return 0;
    for (size_t i = 0; i < filterMasks_.size(); ++i)
        if (filterMasks_[i] == flags) return static_cast<unsigned char>(i);
    if (filterMasks_.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        if (warnedFilters_) return 0;
        warnedFilters_ = true;
        Debug::LogWarning("NavMesh: more than " + std::to_string(DT_CROWD_MAX_QUERY_FILTER_TYPE) +
                          " different agent area masks; an agent with the mask " + std::to_string(areaMask) +
                          " walks every area");
        return 0;
    }
    crowd_->getEditableFilter(static_cast<int>(filterMasks_.size()))->setIncludeFlags(flags);
    filterMasks_.push_back(flags);
    return static_cast<unsigned char>(filterMasks_.size() - 1);
}

// Every agent must have left the old crowd (DetachFromCrowd(true)) before that crowd was replaced.
void NavWorld::ReattachAll() {
    for (NavMeshAgent* agent : agents_)
        if (agent->IsAlive()) agent->AttachToCrowd();
}

int NavWorld::attachedCount() const {
    return static_cast<int>(std::count_if(agents_.begin(), agents_.end(), [](NavMeshAgent* a) { return a->attached(); }));
}

// ---- queries ----

bool NavWorld::FindNearest(const Vector3& position, float range, float height, dtPolyRef& ref, Vector3& nearest,
                           const dtQueryFilter* only) const {
    ref = 0;
    if (!query_) return false;
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return false;
    const float extents[3] = {range, height, range};
    float point[3];
    if (dtStatusFailed(query_->findNearestPoly(&position.x, extents, only ? only : filter(), &ref, point)) || ref == 0) return false;
    nearest = Vector3(point[0], point[1], point[2]);
    return true;
}

bool NavWorld::StraightPath(const Vector3& start, const Vector3& end, const dtPolyRef* polys, int count,
                            std::vector<Vector3>& corners) const {
    corners.clear();
    if (!query_ || count <= 0) return false;
    float points[kMaxPathPolys * 3];
    int n = 0;
    if (dtStatusFailed(query_->findStraightPath(&start.x, &end.x, polys, count, points, nullptr, nullptr, &n,
                                                kMaxPathPolys)))
        return false;
    // Room for the longest path at once: an agent's list then keeps its storage from path to path.
    corners.reserve(kMaxPathPolys);
    for (int i = 0; i < n; ++i) corners.emplace_back(points[i * 3], points[i * 3 + 1], points[i * 3 + 2]);
    return !corners.empty();
}

// ---- agents ----

void NavWorld::AddAgent(NavMeshAgent& agent) {
    EnsureRegistered();
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
}

void NavWorld::RemoveAgent(NavMeshAgent& agent) {
    agent.DetachFromCrowd(crowd_ == nullptr);
    std::erase(agents_, &agent);
    ForgetIfIdle();
}

bool NavWorld::Attach(NavMeshAgent& agent) {
    if (agent.attached()) return true;
    // Asked to walk before its own OnEnable ran (from another component's Awake): list it now, so that
    // the steps move it.
    AddAgent(agent);
    if (!EnsureMesh() || !crowd_) return false;
    if (attachedCount() >= crowdCapacity_) {
        // A bigger crowd, with everyone put back where they were (read from the old crowd first).
        for (NavMeshAgent* a : agents_) a->DetachFromCrowd(true);
        if (!MakeCrowd(crowdCapacity_ * 2)) {
            DropMesh();
            return false;
        }
        ReattachAll();
        if (agent.attached()) return true;
    }
    return agent.AttachToCrowd();
}

void NavWorld::Step() {
    Touch();
    // Agents destroyed this frame leave the crowd now; their OnDisable follows at the end of the frame.
    for (NavMeshAgent* agent : agents_)
        if (!agent->IsAlive()) agent->DetachFromCrowd(crowd_ == nullptr);

    if (buildRequested_ || (mesh_ && outOfDate_ && NavMesh::autoRebuild)) {
        Build();
    } else if (!mesh_ && !autoBuildBlocked_ && std::any_of(agents_.begin(), agents_.end(), [](NavMeshAgent* a) { return a->IsAlive(); })) {
        if (!Build()) autoBuildBlocked_ = true;
    }
    if (!crowd_) return;

    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent* agent = agents_[i];
        if (agent->IsAlive() && !agent->attached()) Attach(*agent);
    }
    for (NavMeshAgent* agent : agents_)
        if (agent->IsAlive() && agent->attached()) agent->BeforeCrowdUpdate();

    const float dt = Time::deltaTime;
    if (dt > 0.0f) {
        const int steps = static_cast<int>(std::ceil(dt / kMaxCrowdStep));
        for (int i = 0; i < steps; ++i) crowd_->update(dt / static_cast<float>(steps), nullptr);
    }
    for (NavMeshAgent* agent : agents_)
        if (agent->IsAlive() && agent->attached()) agent->AfterCrowdUpdate(dt);
    Touch();
}

}  // namespace engine
