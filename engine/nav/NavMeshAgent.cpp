#include "engine/nav/NavMeshAgent.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavWorld.h"
#include "engine/scene/FieldRanges.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

Vector3 FromFloats(const float* v) { return Vector3(v[0], v[1], v[2]); }

// The states in which a path is still being worked out; failed, valid and no target are not among
// them.
bool Pending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Priorities 0..99 fall into the crowd's avoidance bands, 0 the most important.
unsigned char AvoidanceBand(int priority) {
    // With Detour's 8 parameter sets, priority 0 gives band 0, 50 gives 4 and 99 gives 7. The
    // clamp keeps the result a valid index.
    return static_cast<unsigned char>(std::clamp(priority, 0, 99) * DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS / 100);
}

std::string Where(const Vector3& p) { return p.ToString("F2"); }

// True when the end of the path is among the crowd's look-ahead corners and closer than `range` along them.
bool NearPathEnd(const dtCrowdAgent& agent, float range) {
    // Without the end flag the last corner is only as far as the crowd looks ahead, and a short
    // sum would say nothing about the distance left.
    if (agent.ncorners == 0 || !(agent.cornerFlags[agent.ncorners - 1] & DT_STRAIGHTPATH_END)) return false;
    float length = 0.0f;
    Vector3 from = FromFloats(agent.npos);
    for (int i = 0; i < agent.ncorners; ++i) {
        const Vector3 corner = FromFloats(&agent.cornerVerts[i * 3]);
        length += Vector3::Distance(from, corner);
        from = corner;
    }
    return length < range;
}

// True when the crowd will steer the agent at speed 0: it does so for an agent heading for a target, and
// avoidance then can only answer a standing velocity too (its samples are scaled by the desired speed).
// Such an agent skips avoidance, the costliest part of a crowd step, and moves exactly as it would with it.
// Without a target the crowd keeps the agent's last desired speed, so avoidance stays on.
bool StandsStill(const dtCrowdAgent* agent, float maxSpeed) {
    return agent && maxSpeed == 0.0f && agent->targetState != DT_CROWDAGENT_TARGET_NONE &&
           agent->targetState != DT_CROWDAGENT_TARGET_VELOCITY;
}

}  // namespace

void NavMeshAgent::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("speed", speed, kSpeedRange);
    v("angularSpeed", angularSpeed, kSpeedRange);
    v("acceleration", acceleration, kSpeedRange);
    v("stoppingDistance", stoppingDistance, kWorldRange);
    v("radius", radius, kAgentSizeRange);
    v("height", height, kAgentSizeRange);
    v("avoidancePriority", avoidancePriority);
    v("areaMask", areaMask);
}

std::string NavMeshAgent::Describe() const {
    return "NavMeshAgent on '" + (gameObject() ? gameObject()->name : std::string("?")) + "'";
}

// ---- lifecycle ----

void NavMeshAgent::OnEnable() {
    // Placed where the transform stands, at the next navigation step or as soon as it is asked to walk.
    hasResumePoint_ = false;
    // Cleared so that a failed placement is reported again after the component is re-enabled.
    placementFailed_ = false;
    NavWorld::Get().AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    NavWorld::Get().RemoveAgent(*this);
    // Cleared after the removal, because detaching records a resume point. The destination goes
    // too, so a re-enabled agent stands still until it is given a new one.
    hasResumePoint_ = false;
    hasTarget_ = false;
    destinationFailed_ = false;
}

void NavMeshAgent::OnDestroy() { NavWorld::Get().RemoveAgent(*this); }

// ---- crowd membership ----

const dtCrowdAgent* NavMeshAgent::crowdAgent() const {
    dtCrowd* crowd = NavWorld::Get().crowd();
    // Null both when the agent is detached and when there is no crowd, so callers need to test
    // only this pointer.
    return (crowdIndex_ >= 0 && crowd) ? crowd->getAgent(crowdIndex_) : nullptr;
}

dtCrowdAgent* NavMeshAgent::editableCrowdAgent() const {
    dtCrowd* crowd = NavWorld::Get().crowd();
    return (crowdIndex_ >= 0 && crowd) ? crowd->getEditableAgent(crowdIndex_) : nullptr;
}

// Joins the crowd on demand. Dead or disabled agents are refused, so a mere question such as
// isOnNavMesh cannot put them in.
bool NavMeshAgent::EnsureAttached() {
    if (attached()) return true;
    if (!IsAlive() || !isActiveAndEnabled()) return false;
    return NavWorld::Get().Attach(*this);
}

bool NavMeshAgent::AttachToCrowd() {
    NavWorld& world = NavWorld::Get();
    if (attached()) return true;
    if (!world.crowd()) return false;
    const Vector3 from = hasResumePoint_ ? resumePoint_ : transform()->position();
    dtPolyRef ref = 0;
    Vector3 point;
    if (!world.FindNearest(from, NavWorld::kPlacementRange, NavWorld::kPlacementHeight, ref, point,
                           world.filter(world.FilterFor(areaMask)))) {
        if (!placementFailed_)
            Debug::LogWarning(Describe() + " could not be placed on the navigation mesh: nothing walkable within " +
                              FormatNumber(NavWorld::kPlacementRange, "G") + " m of " + Where(from));
        placementFailed_ = true;
        return false;
    }
    if (!warnedBadSettings_ && (speed < 0.0f || acceleration < 0.0f || radius <= 0.0f || height <= 0.0f)) {
        warnedBadSettings_ = true;
        Debug::LogWarning(Describe() + " has unusable settings (speed " + FormatNumber(speed, "G") + ", acceleration " +
                          FormatNumber(acceleration, "G") + ", radius " + FormatNumber(radius, "G") + ", height " +
                          FormatNumber(height, "G") + "); negative values count as 0 and sizes as 1 cm");
    }
    dtCrowdAgentParams params{};
    FillCrowdParameters(params);
    const int index = world.crowd()->addAgent(&point.x, &params);
    if (index < 0) {
        Debug::LogError(Describe() + " could not join the crowd");
        return false;
    }
    crowdIndex_ = index;
    placementFailed_ = false;
    lastWrittenPosition_ = transform()->position();
    if (hasTarget_) RequestTarget("re-planning");
    world.Touch();
    return true;
}

// Gives up the slot but leaves hasTarget_ alone, so that AttachToCrowd can plan the way again.
void NavMeshAgent::DetachFromCrowd(bool crowdGone) {
    if (!attached()) return;
    if (const dtCrowdAgent* agent = crowdAgent()) {
        // Where to stand again when a new mesh or a bigger crowd comes.
        resumePoint_ = FromFloats(agent->npos);
        hasResumePoint_ = true;
    }
    dtCrowd* crowd = NavWorld::Get().crowd();
    // The position had to be read before this, as the slot is gone afterwards. When the crowd
    // itself is going away, only the index is dropped.
    if (!crowdGone && crowd) crowd->removeAgent(crowdIndex_);
    crowdIndex_ = -1;
    NavWorld::Get().Touch();
}

float NavMeshAgent::EffectiveSpeed() const {
    if (isStopped_) return 0.0f;
    const float top = std::max(speed, 0.0f);
    // Testing hasPath here also keeps out the infinite remaining distance of a pending path, which
    // times an acceleration of 0 would give NaN.
    if (stoppingDistance <= 0.0f || !hasPath()) return top;
    // Brakes in time to come to rest stoppingDistance short of the end: v = sqrt(2 a d).
    const float gap = remainingDistance() - stoppingDistance;
    // Within the stopping distance the agent halts but keeps its target and path.
    if (gap <= 0.0f) return 0.0f;
    // With an acceleration of 8, a gap of 1 allows a speed of 4 and a gap of 0.25 allows 2, each
    // still capped by top.
    return std::min(top, std::sqrt(2.0f * std::max(acceleration, 0.0f) * gap));
}

void NavMeshAgent::FillCrowdParameters(dtCrowdAgentParams& p) const {
    p.radius = std::max(radius, 0.01f);
    p.height = std::max(height, 0.01f);
    p.maxAcceleration = std::max(acceleration, 0.0f);
    p.maxSpeed = EffectiveSpeed();
    // Less important agents notice others from further away (see the avoidance bands in NavWorld).
    const unsigned char band = AvoidanceBand(avoidancePriority);
    p.collisionQueryRange = p.radius * (8.0f + 12.0f * band / (DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS - 1));
    p.pathOptimizationRange = p.radius * 30.0f;
    // No separation: it pushes agents off the goals they stand on (a queue slot next to another
    // patient), and the game decides arrival by distance. Avoidance does the giving way.
    p.separationWeight = 0.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Avoidance keeps the radius clear of the mesh's edge, which is already drawn a radius away from
    // walls: a goal on that edge (the nearest point to a target by a wall) would be circled, never
    // reached. So the last stretch goes straight; agents still do not overlap.
    const dtCrowdAgent* agent = crowdAgent();
    if ((!agent || !hasTarget_ || !NearPathEnd(*agent, p.radius * 2.0f)) && !StandsStill(agent, p.maxSpeed))
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = band;
    p.queryFilterType = NavWorld::Get().FilterFor(areaMask);
    p.userData = nullptr;
}

void NavMeshAgent::UpdateCrowdParameters() {
    const dtCrowdAgent* agent = crowdAgent();
    if (!agent) return;
    dtCrowdAgentParams p{};
    FillCrowdParameters(p);
    const dtCrowdAgentParams& now = agent->params;
    if (now.radius != p.radius || now.height != p.height || now.maxAcceleration != p.maxAcceleration ||
        now.maxSpeed != p.maxSpeed || now.collisionQueryRange != p.collisionQueryRange || now.obstacleAvoidanceType != p.obstacleAvoidanceType ||
        now.updateFlags != p.updateFlags || now.queryFilterType != p.queryFilterType)
        NavWorld::Get().crowd()->updateAgentParameters(crowdIndex_, &p);
}

// ---- destination and path ----

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!IsAlive() || !isActiveAndEnabled()) {
        Debug::LogError(Describe() + ": SetDestination can only be called on an active and enabled agent");
        return false;
    }
    requestedDestination_ = target;
    if (!attached() && NavWorld::Get().FirstBuildPending()) {
        // Planned when the scene's first navigation step has built the mesh and put the agent on it.
        NavWorld::Get().AddAgent(*this);
        hasTarget_ = true;
        destinationFailed_ = false;
        return true;
    }
    if (!EnsureAttached()) {
        Debug::LogError(Describe() + ": SetDestination can only be called on an agent placed on a navigation mesh" +
                        (NavMesh::IsBuilt() ? std::string() : std::string(" (there is no navigation mesh)")));
        hasTarget_ = false;
        destinationFailed_ = true;
        return false;
    }
    return RequestTarget("SetDestination");
}

bool NavMeshAgent::RequestTarget(const char* operation) {
    NavWorld& world = NavWorld::Get();
    dtPolyRef ref = 0;
    Vector3 point;
    const bool onMesh = world.FindNearest(requestedDestination_, NavWorld::kPlacementRange, NavWorld::kPlacementHeight,
                                          ref, point, world.filter(world.FilterFor(areaMask)));
    if (!onMesh || !world.crowd()->requestMoveTarget(crowdIndex_, ref, &point.x)) {
        Debug::LogWarning(Describe() + " " + operation + ": the destination " + Where(requestedDestination_) +
                          " is not on the navigation mesh (nothing walkable within " +
                          FormatNumber(NavWorld::kPlacementRange, "G") + " m)");
        world.crowd()->resetMoveTarget(crowdIndex_);
        hasTarget_ = false;
        destinationFailed_ = true;
        world.Touch();
        return false;
    }
    targetPoint_ = point;
    hasTarget_ = true;
    destinationFailed_ = false;
    world.Touch();
    return true;
}

// Returns the snapped point, which may differ from the one given to SetDestination; without a
// target it is the agent's own position.
Vector3 NavMeshAgent::destination() const {
    if (!attached()) return Vector3::positiveInfinity;
    return hasTarget_ ? targetPoint_ : nextPosition();
}

// Also forgets a failed destination, so pathStatus reads complete and remainingDistance 0
// afterwards.
void NavMeshAgent::ResetPath() {
    hasTarget_ = false;
    destinationFailed_ = false;
    if (attached()) NavWorld::Get().crowd()->resetMoveTarget(crowdIndex_);
    NavWorld::Get().Touch();
}

bool NavMeshAgent::pathPending() const {
    if (!attached()) return hasTarget_ && NavWorld::Get().FirstBuildPending();
    const dtCrowdAgent* agent = crowdAgent();
    return agent && hasTarget_ && Pending(agent->targetState);
}

// False while the path is pending or has failed; a partial path counts as a path.
bool NavMeshAgent::hasPath() const {
    const dtCrowdAgent* agent = crowdAgent();
    return agent && hasTarget_ && agent->targetState == DT_CROWDAGENT_TARGET_VALID;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    if (destinationFailed_) return NavMeshPathStatus::PathInvalid;
    if (!hasTarget_) return NavMeshPathStatus::PathComplete;
    if (pathPending()) return NavMeshPathStatus::PathComplete;  // as a crowd's path being planned
    const dtCrowdAgent* agent = crowdAgent();
    if (!agent || agent->targetState == DT_CROWDAGENT_TARGET_FAILED) return NavMeshPathStatus::PathInvalid;
    if (agent->targetState == DT_CROWDAGENT_TARGET_VALID && agent->partial) return NavMeshPathStatus::PathPartial;
    return NavMeshPathStatus::PathComplete;
}

// Builds the whole route from the agent to its corridor's target, not just the crowd's look-ahead
// corners, and caches it for one NavWorld version. The reference is to that cache, which a later
// call may refill, so copy what must last.
const std::vector<Vector3>& NavMeshAgent::Corners() const {
    NavWorld& world = NavWorld::Get();
    if (cornersVersion_ == world.version()) return corners_;
    cornersVersion_ = world.version();
    corners_.clear();
    if (const dtCrowdAgent* agent = crowdAgent())
        world.StraightPath(FromFloats(agent->npos), FromFloats(agent->corridor.getTarget()), agent->corridor.getPath(),
                           agent->corridor.getPathCount(), corners_);
    return corners_;
}

NavMeshPath NavMeshAgent::path() const {
    NavMeshPath result;
    result.status = pathStatus();
    result.corners = pathCorners();
    return result;
}

const std::vector<Vector3>& NavMeshAgent::pathCorners() const {
    static const std::vector<Vector3> none;
    return hasPath() ? Corners() : none;
}

float NavMeshAgent::remainingDistance() const {
    if (!hasTarget_ && !destinationFailed_) return 0.0f;
    // Infinite rather than 0 while no path is known, so an arrival test by distance does not
    // succeed too early.
    if (!hasPath()) return Mathf::Infinity;
    const std::vector<Vector3>& corners = Corners();
    float length = 0.0f;
    // Corners (0,0,0), (3,0,0) and (3,0,4) give 3 + 4 = 7. Fewer than two corners give 0.
    for (size_t i = 1; i < corners.size(); ++i) length += Vector3::Distance(corners[i - 1], corners[i]);
    return length;
}

// ---- movement ----

Vector3 NavMeshAgent::nextPosition() const {
    if (const dtCrowdAgent* agent = crowdAgent()) return FromFloats(agent->npos);
    return transform()->position();
}

void NavMeshAgent::SetNextPosition(const Vector3& position) {
    if (!EnsureAttached()) {
        Debug::LogWarning(Describe() + ": nextPosition can only be set on an agent placed on a navigation mesh");
        return;
    }
    MoveSimulatedTo(position);
    if (updatePosition_) {
        // Uses where the agent ended up, not the position asked for, since a wall may have stopped
        // it on the way.
        transform()->SetPosition(nextPosition());
        lastWrittenPosition_ = transform()->position();
    }
}

void NavMeshAgent::MoveSimulatedTo(const Vector3& position) {
    NavWorld& world = NavWorld::Get();
    dtCrowdAgent* agent = editableCrowdAgent();
    if (!agent) return;
    if (Vector3::Distance(position, FromFloats(agent->npos)) > NavWorld::kPlacementRange) {
        // Too far to slide: stand at the walkable point nearest to it, keeping the destination.
        dtPolyRef ref = 0;
        Vector3 point;
        if (world.FindNearest(position, NavWorld::kPlacementRange, NavWorld::kPlacementHeight, ref, point))
            Teleport(point, true);
        return;
    }
    // Slides over the mesh from where it is, stopping at walls, as a walking body would.
    agent->corridor.movePosition(&position.x, world.query(), world.filter(agent->params.queryFilterType));
    const float* moved = agent->corridor.getPos();
    std::copy(moved, moved + 3, agent->npos);
    world.Touch();
}

// Jumps by leaving the crowd and joining it again at `onMesh`, passed on through the resume point.
// Joining can fail, so callers that need the result test attached() afterwards.
void NavMeshAgent::Teleport(const Vector3& onMesh, bool keepTarget) {
    if (attached()) {
        NavWorld::Get().crowd()->removeAgent(crowdIndex_);
        crowdIndex_ = -1;
    }
    if (!keepTarget) {
        hasTarget_ = false;
        destinationFailed_ = false;
    }
    resumePoint_ = onMesh;
    hasResumePoint_ = true;
    NavWorld::Get().Attach(*this);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!IsAlive() || !isActiveAndEnabled()) {
        Debug::LogWarning(Describe() + ": Warp needs an active and enabled agent");
        return false;
    }
    NavWorld& world = NavWorld::Get();
    if (!attached() && world.FirstBuildPending()) {
        // Stands there once the scene's first navigation step has built the mesh (see NavWorld.h).
        hasTarget_ = false;
        destinationFailed_ = false;
        resumePoint_ = position;
        hasResumePoint_ = true;
        world.AddAgent(*this);
        if (updatePosition_) transform()->SetPosition(position);
        return true;
    }
    dtPolyRef ref = 0;
    Vector3 point;
    if (!world.EnsureMesh() ||
        !world.FindNearest(position, NavWorld::kPlacementRange, NavWorld::kPlacementHeight, ref, point)) {
        Debug::LogWarning(Describe() + ": cannot warp to " + Where(position) + ": nothing walkable within " +
                          FormatNumber(NavWorld::kPlacementRange, "G") + " m" +
                          (world.HasMesh() ? std::string() : std::string(" (there is no navigation mesh)")));
        return false;
    }
    Teleport(point, false);
    if (!attached()) return false;
    if (updatePosition_) {
        transform()->SetPosition(nextPosition());
        lastWrittenPosition_ = transform()->position();
    }
    return true;
}

// Asking may place the agent on the mesh, so this is more than a plain query.
bool NavMeshAgent::isOnNavMesh() { return EnsureAttached(); }

Vector3 NavMeshAgent::velocity() const {
    const dtCrowdAgent* agent = crowdAgent();
    return agent ? FromFloats(agent->vel) : Vector3::zero;
}

// The velocity after obstacle avoidance but before the acceleration limit that shapes velocity().
Vector3 NavMeshAgent::desiredVelocity() const {
    const dtCrowdAgent* agent = crowdAgent();
    return agent ? FromFloats(agent->nvel) : Vector3::zero;
}

void NavMeshAgent::SetUpdatePosition(bool on) {
    // Without this write, the next BeforeCrowdUpdate would see the gap that grew while uncoupled
    // as an outside move and pull the agent to the body instead.
    if (on && !updatePosition_ && attached()) {
        // Coupled again: the body jumps to where the agent is.
        transform()->SetPosition(nextPosition());
        lastWrittenPosition_ = transform()->position();
    }
    updatePosition_ = on;
}

// ---- around each crowd update ----

void NavMeshAgent::BeforeCrowdUpdate() {
    if (updatePosition_) {
        // Someone else moved the coupled transform: the agent goes along.
        const Vector3 now = transform()->position();
        // The limit is a squared distance, so moves of up to 1 mm are ignored as rounding.
        if (Vector3::SqrDistance(now, lastWrittenPosition_) > 1e-6f) {
            MoveSimulatedTo(now);
            // Stores the place asked for even if a wall stopped the agent, so the same move is not
            // tried again; AfterCrowdUpdate then brings the transform to the agent.
            lastWrittenPosition_ = now;
        }
    }
    // Comes after the move, because the speed and the avoidance flag depend on the path left from
    // the new place.
    UpdateCrowdParameters();
}

void NavMeshAgent::AfterCrowdUpdate(float deltaTime) {
    const dtCrowdAgent* agent = crowdAgent();
    if (!agent) return;
    Transform& t = *transform();
    if (updatePosition_) {
        t.SetPosition(FromFloats(agent->npos));
        // Read back from the transform instead of copied from npos, so rounding on the way through
        // it is not taken for an outside move.
        lastWrittenPosition_ = t.position();
    }
    if (updateRotation_ && deltaTime > 0.0f) {
        // The vertical part is left out so that the body stays upright on slopes.
        const Vector3 heading(agent->vel[0], 0.0f, agent->vel[2]);
        // Again a squared value: below a speed of 0.1 the agent keeps its facing instead of
        // turning after tiny velocity changes.
        if (heading.sqrMagnitude() > 0.01f)
            t.SetRotation(Quaternion::RotateTowards(t.rotation(), Quaternion::LookRotation(heading),
                                                    angularSpeed * deltaTime));
    }
}

}  // namespace engine
