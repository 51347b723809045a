// Physics costs in the real hospital, busy: the bot first plays a whole game (an hour of game time)
// into a fresh store, then plays on from it, and a minute in the benchmarks run inside that game:
//  - BusyHospitalPhysicsStep: one physics step (sync, simulate, write back, trigger hooks);
//  - BusyHospitalFrame: one whole frame of the game;
//  - ClearanceMapBuild: one rebuild of the bot's clearance map (an OverlapSphere per floor cell).
// Takes a few seconds to set up. Run from the source root, or set HOSPITAL_ASSETS.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "app/AllTypes.h"
#include "engine/core/Time.h"
#include "engine/host/HeadlessHost.h"
#include "engine/loop/FrameLoop.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/bot/Bot.h"
#include "game/bot/BotMap.h"

namespace {

constexpr float kFrame = 1.0f / 30.0f;
constexpr int kWholeGame = 108000;
constexpr int kPlayOn = 1800;

void BM_BusyHospitalPhysicsStep(benchmark::State& state) {
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Get();
    for (auto _ : state) physics.Step(engine::Time::fixedDeltaTime);
    state.counters["colliders"] = static_cast<double>(physics.colliderCount());
    state.counters["bodies"] = static_cast<double>(physics.bodyCount());
}
BENCHMARK(BM_BusyHospitalPhysicsStep)->Unit(benchmark::kMicrosecond);

void BM_BusyHospitalFrame(benchmark::State& state) {
    for (auto _ : state) engine::FrameLoop::Get().Step(kFrame);
}
BENCHMARK(BM_BusyHospitalFrame)->Unit(benchmark::kMicrosecond);

void BM_ClearanceMapBuild(benchmark::State& state) {
    game::BotMap map;
    for (auto _ : state) benchmark::DoNotOptimize(map.Build());
}
BENCHMARK(BM_ClearanceMapBuild)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const auto store = std::filesystem::temp_directory_path() / ("hospital-physics-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(store);

    engine::HeadlessOptions options;
    options.scene = "Hospital";
    options.dt = kFrame;
    options.seed = 7;
    options.bot = true;
    options.dataDir = store;
    options.frames = kWholeGame;
    int status = engine::HeadlessHost::Run(options, app::RegisterAllTypes);

    // Playing on from the finished store, with a bot of our own that stops for the benchmarks.
    options.frames = kPlayOn + 1;
    if (status == 0)
        status = engine::HeadlessHost::Run(options, [] {
            app::RegisterAllTypes();
            auto bot = std::make_shared<game::HospitalBot>();
            engine::HeadlessHost::SetBot([bot](int frame) {
                bot->Step(frame);
                if (frame == kPlayOn) benchmark::RunSpecifiedBenchmarks();
            });
        });
    std::filesystem::remove_all(store);
    benchmark::Shutdown();
    return status;
}
