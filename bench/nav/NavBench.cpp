// Navigation cost on a hospital-sized floor: 40 x 40 m with walls, wards of beds, a reception desk,
// benches, cabinets and pillars (about 50 obstacles).
//  - BuildHospitalMesh: one NavMesh::Build() of that scene (done at load and when an unlock shows
//    furniture).
//  - CrowdFrame/N: one frame of N agents walking between random points, each re-sent elsewhere when
//    it arrives; the frame includes the game's per-agent reads (remaining distance, path state).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/GameObject.h"
#include "bench/nav/HospitalFloor.h"

namespace {

using namespace engine;
using bench::Destinations;
using bench::HospitalScene;

void BuildHospitalMesh(benchmark::State& state) {
    const int obstacles = HospitalScene();
    for (auto _ : state) {
        if (!NavMesh::Build()) state.SkipWithError("the hospital mesh did not build");
    }
    state.counters["obstacles"] = obstacles;
    state.counters["polygons"] = NavMesh::lastBuildStats().polygons;
    state.counters["grid"] = NavMesh::lastBuildStats().gridWidth;
    ResetRuntime();
}
BENCHMARK(BuildHospitalMesh)->Unit(benchmark::kMillisecond);

void CrowdFrame(benchmark::State& state) {
    const int agentCount = static_cast<int>(state.range(0));
    HospitalScene();
    if (!NavMesh::Build()) {
        state.SkipWithError("the hospital mesh did not build");
        return;
    }
    std::mt19937 random(7);
    const std::vector<Vector3> points = Destinations(random, 400);
    std::uniform_int_distribution<size_t> pick(0, points.size() - 1);
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < agentCount; ++i) {
        GameObject* body = GameObject::Create("Walker");
        body->transform()->SetPosition(points[pick(random)]);
        auto* agent = body->AddComponent<NavMeshAgent>();
        agent->radius = 0.3f;
        agent->avoidancePriority = 30 + i % 50;
        agent->SetDestination(points[pick(random)]);
        agents.push_back(agent);
    }
    constexpr float kFrame = 1.0f / 60.0f;
    long arrivals = 0;
    auto frame = [&] {
        FrameLoop::Get().Step(kFrame);
        for (NavMeshAgent* agent : agents)
            if (!agent->pathPending() && agent->pathStatus() != NavMeshPathStatus::PathInvalid &&
                agent->remainingDistance() < 0.3f) {
                agent->SetDestination(points[pick(random)]);
                ++arrivals;
            }
    };
    for (int i = 0; i < 120; ++i) frame();  // everyone under way
    arrivals = 0;
    for (auto _ : state) frame();
    state.counters["arrivals"] = static_cast<double>(arrivals);
    ResetRuntime();
}
BENCHMARK(CrowdFrame)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
