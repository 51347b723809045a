#pragma once
// A character that plans over the navigation mesh and walks in a crowd that avoids itself.
//
// Enabling the agent puts it on the mesh at its transform position (the nearest walkable point, within
// 2.5 m); disabling it takes it out of the crowd. Agents advance after Update (navigation step of the
// frame loop) by the frame's scaled time.
//
// Position coupling, as the game expects:
//  - updatePosition on: the transform follows the agent after each step, and a transform moved by
//    other code drags the agent along (over the mesh); switching it back on snaps the transform to
//    nextPosition;
//  - updatePosition off: only the agent's own simulated position (nextPosition) advances; the game moves
//    the body itself (a smooth damp toward nextPosition) and the agent does not look at the transform;
//  - updateRotation on: the transform turns toward the direction of travel at angularSpeed.
//
// Paths are planned asynchronously by the crowd: after SetDestination, pathPending is true until the
// next navigation step has a path (long or unreachable goals can take a few steps).
#include <vector>

#include "engine/nav/NavMeshPath.h"
#include "engine/scene/Component.h"

struct dtCrowdAgent;
struct dtCrowdAgentParams;

namespace engine {

class NavMeshAgent : public Component {
    ENGINE_TYPE(NavMeshAgent)
public:
    // ---- scene-set tunables (read by the crowd at every step) ----
    float speed = 3.5f;            // top speed, m/s
    float angularSpeed = 120.0f;   // turn rate of updateRotation, degrees/s
    float acceleration = 8.0f;     // m/s², also the braking rate
    float stoppingDistance = 0.0f; // stops (braking) once the path's remaining length is within this
    float radius = 0.5f;           // for avoidance between agents
    float height = 2.0f;
    // 0 (most important) to 99 (least). Less important agents give way to more important ones: the
    // crowd gives them an avoidance that weighs collisions more and their own course less, while the
    // important one keeps its course.
    int avoidancePriority = 50;
    // The areas it walks, one bit per area (see NavMeshBuilder.h); -1 walks them all. It stands, and
    // plans to, the nearest point in these areas.
    int areaMask = -1;

    void Fields(FieldVisitor& v) override;

    // ---- destination and path ----
    // Plans a path to the point nearest to `target` in the areas it walks. False (with a log line, and
    // pathStatus invalid) when the agent is not on a mesh or nothing it may walk lies within 2.5 m of the
    // target.
    bool SetDestination(const Vector3& target);
    // The planned-for point on the mesh; the agent's own position when it has no destination; infinity
    // when it is not on a mesh.
    Vector3 destination() const;
    void ResetPath();
    bool pathPending() const;
    bool hasPath() const;
    NavMeshPathStatus pathStatus() const;
    // The corners from the agent's position to the end of the path, and the path's status.
    NavMeshPath path() const;
    // The same corners without copying them; valid until the agent moves or plans again.
    const std::vector<Vector3>& pathCorners() const;
    // Length of the rest of the path: 0 without a path, infinity while it is pending or invalid.
    float remainingDistance() const;

    // ---- movement ----
    bool isStopped() const { return isStopped_; }
    // Stopped agents brake at `acceleration` and keep their path; clearing the flag resumes it.
    void SetIsStopped(bool stopped) { isStopped_ = stopped; }
    Vector3 nextPosition() const;
    // Moves the simulated position (over the mesh, not through walls); the transform follows when
    // updatePosition is on.
    void SetNextPosition(const Vector3& position);
    Vector3 velocity() const;
    // The velocity the agent steers for this step, avoidance included.
    Vector3 desiredVelocity() const;
    bool updatePosition() const { return updatePosition_; }
    void SetUpdatePosition(bool on);
    bool updateRotation() const { return updateRotation_; }
    void SetUpdateRotation(bool on) { updateRotation_ = on; }
    // Puts the agent at the walkable point nearest to `position` and drops its path.
    bool Warp(const Vector3& position);
    // Placed on a mesh (trying now if it has not been).
    bool isOnNavMesh();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class NavWorld;

    // NavWorld's side: entering and leaving the crowd, and the work around each crowd update.
    bool AttachToCrowd();
    void DetachFromCrowd(bool crowdGone);
    void BeforeCrowdUpdate();
    void AfterCrowdUpdate(float deltaTime);
    bool attached() const { return crowdIndex_ >= 0; }

    const dtCrowdAgent* crowdAgent() const;
    dtCrowdAgent* editableCrowdAgent() const;
    bool EnsureAttached();
    // Plans to the stored destination again (after the agent re-entered a crowd).
    bool RequestTarget(const char* operation);
    void MoveSimulatedTo(const Vector3& position);
    void Teleport(const Vector3& onMesh, bool keepTarget);
    void FillCrowdParameters(dtCrowdAgentParams& params) const;
    void UpdateCrowdParameters();
    float EffectiveSpeed() const;
    const std::vector<Vector3>& Corners() const;
    std::string Describe() const;

    bool isStopped_ = false;
    bool updatePosition_ = true;
    bool updateRotation_ = true;

    int crowdIndex_ = -1;
    bool placementFailed_ = false;     // logged once; retried quietly
    bool hasResumePoint_ = false;      // where to re-enter the crowd instead of the transform position
    Vector3 resumePoint_;
    Vector3 lastWrittenPosition_;      // what this agent last put into the transform
    bool hasTarget_ = false;
    bool destinationFailed_ = false;
    Vector3 requestedDestination_;     // as given to SetDestination
    Vector3 targetPoint_;              // the point on the mesh it plans to
    bool warnedBadSettings_ = false;

    mutable std::vector<Vector3> corners_;
    mutable uint64_t cornersVersion_ = 0;
};

}  // namespace engine
