// Our crowd against raw DetourCrowd on the same mesh with the same agents (the hospital-sized floor of
// HospitalFloor.h, agents 0.3 m wide with the settings the wrapper hands to the crowd).
//  - Wrapper/N/S: a frame of N NavMeshAgents, S percent of them standing (stopped on their path, as a
//    nurse at her post), the others walking between random points and re-sent when they arrive.
//  - Raw/N/S: the same agents, placed, sent and re-sent alike on a dtCrowd of our own, stepped with the
//    same frame time. The standing ones keep avoidance on, as raw DetourCrowd gives it to everyone.
// Compare the two times of one N/S; counter "arrivals" tells that both crowds did the walking.
#include <benchmark/benchmark.h>

#include <recastnavigation/DetourCrowd.h>

#include <memory>
#include <random>
#include <vector>

#include "bench/nav/HospitalFloor.h"
#include "engine/loop/FrameLoop.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kArrived = 0.3f;
constexpr int kWarmUpFrames = 120;

float FlatDistance(const Vector3& a, const Vector3& b) { return Vector2::Distance({a.x, a.z}, {b.x, b.z}); }

// The agents of one case on the hospital floor, every walker under way and the standing ones stopped.
struct Scene {
    std::vector<Vector3> points;
    std::mt19937 random{7};
    std::vector<NavMeshAgent*> agents;
    int standing = 0;

    bool Make(int agentCount, int standingPercent) {
        bench::HospitalScene();
        if (!NavMesh::Build()) return false;
        points = bench::Destinations(random, 400);
        standing = agentCount * standingPercent / 100;
        for (int i = 0; i < agentCount; ++i) {
            GameObject* body = GameObject::Create("Walker");
            body->transform()->SetPosition(points[Pick()]);
            auto* agent = body->AddComponent<NavMeshAgent>();
            agent->radius = 0.3f;
            agent->avoidancePriority = 30 + i % 50;
            agent->SetDestination(points[Pick()]);
            agents.push_back(agent);
        }
        for (int i = 0; i < kWarmUpFrames; ++i) Frame();
        for (int i = 0; i < standing; ++i) agents[static_cast<size_t>(i)]->SetIsStopped(true);
        Frame();  // the stop reaches the crowd's parameters
        return true;
    }
    size_t Pick() { return std::uniform_int_distribution<size_t>(0, points.size() - 1)(random); }
    // One game frame; returns the arrivals re-sent.
    int Frame() {
        FrameLoop::Get().Step(kFrame);
        int arrivals = 0;
        for (size_t i = static_cast<size_t>(standing); i < agents.size(); ++i)
            if (FlatDistance(agents[i]->nextPosition(), agents[i]->destination()) < kArrived) {
                agents[i]->SetDestination(points[Pick()]);
                ++arrivals;
            }
        return arrivals;
    }
};

void Wrapper(benchmark::State& state) {
    Scene scene;
    if (!scene.Make(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) {
        state.SkipWithError("the hospital mesh did not build");
        return;
    }
    long arrivals = 0;
    for (auto _ : state) arrivals += scene.Frame();
    state.counters["arrivals"] = static_cast<double>(arrivals);
    ResetRuntime();
}

struct CrowdFree {
    void operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }
};

void Raw(benchmark::State& state) {
    Scene scene;
    if (!scene.Make(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) {
        state.SkipWithError("the hospital mesh did not build");
        return;
    }
    // A second crowd on the wrapper's mesh, with its avoidance settings and each agent's parameters,
    // position and destination as they stand after the warm-up.
    dtCrowd& ours = *NavWorld::Get().crowd();
    std::unique_ptr<dtCrowd, CrowdFree> crowd(dtAllocCrowd());
    const dtNavMesh* mesh = ours.getNavMeshQuery()->getAttachedNavMesh();
    if (!crowd || !crowd->init(ours.getAgentCount(), 1.0f, const_cast<dtNavMesh*>(mesh))) {
        state.SkipWithError("no raw crowd");
        return;
    }
    for (int i = 0; i < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++i)
        crowd->setObstacleAvoidanceParams(i, ours.getObstacleAvoidanceParams(i));
    const dtQueryFilter& filter = *crowd->getFilter(0);
    const float extents[3] = {NavWorld::kPlacementRange, NavWorld::kPlacementHeight, NavWorld::kPlacementRange};
    auto send = [&](int index, const Vector3& to) {
        dtPolyRef ref = 0;
        float point[3];
        crowd->getNavMeshQuery()->findNearestPoly(&to.x, extents, &filter, &ref, point);
        crowd->requestMoveTarget(index, ref, point);
        return Vector3(point[0], point[1], point[2]);
    };
    std::vector<int> ids;
    std::vector<Vector3> targets;
    for (int i = 0; i < ours.getAgentCount(); ++i) {
        const dtCrowdAgent* agent = ours.getAgent(i);
        if (!agent->active) continue;
        dtCrowdAgentParams params = agent->params;
        params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        const int id = crowd->addAgent(agent->npos, &params);
        ids.push_back(id);
        targets.push_back(send(id, Vector3(agent->targetPos[0], agent->targetPos[1], agent->targetPos[2])));
    }
    const size_t standing = static_cast<size_t>(scene.standing);
    long arrivals = 0;
    for (auto _ : state) {
        crowd->update(kFrame, nullptr);
        for (size_t i = standing; i < ids.size(); ++i) {
            const float* at = crowd->getAgent(ids[i])->npos;
            if (FlatDistance(Vector3(at[0], at[1], at[2]), targets[i]) < kArrived) {
                targets[i] = send(ids[i], scene.points[scene.Pick()]);
                ++arrivals;
            }
        }
    }
    state.counters["arrivals"] = static_cast<double>(arrivals);
    crowd.reset();
    ResetRuntime();
}

void Cases(benchmark::internal::Benchmark* b) {
    b->ArgNames({"agents", "standing%"});
    for (int agents : {12, 50})
        for (int standing : {0, 50}) b->Args({agents, standing});
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(Wrapper)->Apply(Cases);
BENCHMARK(Raw)->Apply(Cases);

}  // namespace

BENCHMARK_MAIN();
