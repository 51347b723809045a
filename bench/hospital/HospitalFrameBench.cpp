// Allocations in a steady busy frame of the real hospital, fully unlocked. The bot first plays a whole
// game from an empty store (108 000 frames of 1/30 s, seed 7), then plays on in the finished hospital
// while a counting operator new tallies every frame. The bot's own planning is left out of the count:
// only what the frame loop allocates is counted.
// Run from the source root (or with HOSPITAL_ASSETS set) so the scene and its assets are found.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <unistd.h>
#include <vector>

#include "app/AllTypes.h"
#include "engine/host/HeadlessHost.h"
#include "game/bot/Bot.h"

namespace {
std::atomic<long long> allocations{0};

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kFrame = 0.0333333f;
constexpr int kWholeGame = 108000;

engine::HeadlessOptions Options(const std::filesystem::path& dataDir, int frames) {
    engine::HeadlessOptions options;
    options.scene = "Hospital";
    options.frames = frames;
    options.dt = kFrame;
    options.seed = 7;
    options.bot = true;
    options.dataDir = dataDir;
    return options;
}

// The store of a finished game, played once per process.
const std::filesystem::path& FinishedStore() {
    static const std::filesystem::path dir = [] {
        auto path = std::filesystem::temp_directory_path() / ("hospital-frame-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path);
        if (engine::HeadlessHost::Run(Options(path, kWholeGame), app::RegisterAllTypes) != 0) std::abort();
        return path;
    }();
    return dir;
}

// `frames` counted after `after` frames played from the reloaded store: 600 sees objects used for the
// first time since loading (a stack's first banknotes, the ambulance's first drive), 36 000 (20 minutes)
// the steady game.
void BM_AllocationsPerBusyFrame(benchmark::State& state) {
    const int measured = static_cast<int>(state.range(0)), warmUp = static_cast<int>(state.range(1));
    const std::filesystem::path& store = FinishedStore();
    std::vector<long long> perFrame;
    for (auto _ : state) {
        perFrame.clear();
        perFrame.reserve(static_cast<size_t>(measured) + 1);
        auto bot = std::make_shared<game::HospitalBot>();
        long long afterBot = 0;
        auto countingBot = [&, bot](int frame) {
            // What was allocated since the bot last returned is the frame just run.
            const long long frameAllocations = allocations.load() - afterBot;
            if (frame > warmUp) perFrame.push_back(frameAllocations);
            bot->Step(frame);
            afterBot = allocations.load();
        };
        auto registerTypes = [&] {
            app::RegisterAllTypes();
            engine::HeadlessHost::SetBot(countingBot);
        };
        if (engine::HeadlessHost::Run(Options(store, warmUp + measured + 1), registerTypes) != 0) {
            state.SkipWithError("the headless run failed");
            return;
        }
    }
    long long total = 0, worst = 0, framesWith = 0;
    for (long long n : perFrame) {
        total += n;
        worst = std::max(worst, n);
        framesWith += n > 0 ? 1 : 0;
    }
    const double frames = static_cast<double>(std::max<size_t>(perFrame.size(), 1));
    state.counters["allocs_per_frame"] = static_cast<double>(total) / frames;
    state.counters["max_in_a_frame"] = static_cast<double>(worst);
    state.counters["frames_with_any"] = static_cast<double>(framesWith) / frames;
    state.counters["frames"] = static_cast<double>(perFrame.size());
}
BENCHMARK(BM_AllocationsPerBusyFrame)
    ->Args({3000, 600})
    ->Args({3000, 36000})
    ->ArgNames({"frames", "after"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
