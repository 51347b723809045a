// Cost of one preference write or read on a store in a real folder on disk (the temp folder, or TMPDIR).
// The unlock zone writes two keys every paying frame, so a Set must stay far below a frame's budget;
// the mean includes the automatic checkpoints, and worst_us shows the slowest single step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/StepTimes.h"
#include "engine/prefs/PlayerPrefs.h"

namespace {

using engine::PlayerPrefs;

// A store with the keys a game in progress holds, in a folder of its own, removed afterwards.
class DiskStore {
public:
    DiskStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "prefs-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        PlayerPrefs::Open(dir_);
        PlayerPrefs::SetInt("Money", 1000);
        PlayerPrefs::SetInt("Progression", 2);
        for (int i = 0; i < 40; ++i) PlayerPrefs::SetInt("Bed" + std::to_string(i), 1);
        for (int i = 0; i < 20; ++i) {
            PlayerPrefs::SetInt("Zone" + std::to_string(i) + "neededLeft", 100);
            PlayerPrefs::SetFloat("Zone" + std::to_string(i) + "timeLeft", 1.0f);
        }
    }
    ~DiskStore() {
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_;
};

// Times each step on its own as well, to catch the slowest one (a checkpoint) that a mean hides.
template <typename Step>
void RunTimed(benchmark::State& state, Step step) {
    bench::TimeEachStep(state, 50, step);
}

void BM_SetInt(benchmark::State& state) {
    DiskStore store;
    RunTimed(state, [](int i) { PlayerPrefs::SetInt("Money", i); });
}
BENCHMARK(BM_SetInt);

void BM_SetFloat(benchmark::State& state) {
    DiskStore store;
    RunTimed(state, [](int i) { PlayerPrefs::SetFloat("Zone3timeLeft", 0.001f * static_cast<float>(i)); });
}
BENCHMARK(BM_SetFloat);

// One paying frame of an unlock zone: what is left of the price, then what is left of the time.
void BM_UnlockZonePair(benchmark::State& state) {
    DiskStore store;
    const std::string needed = "Zone3neededLeft";
    const std::string time = "Zone3timeLeft";
    RunTimed(state, [&](int i) {
        PlayerPrefs::SetInt(needed, 100000 - i);
        PlayerPrefs::SetFloat(time, 0.001f * static_cast<float>(i));
    });
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_UnlockZonePair);

// The same paying frame as the game writes it now: the money taken and both remaining values, landing
// together in one transaction.
void BM_PayingFrameTransaction(benchmark::State& state) {
    DiskStore store;
    const std::string needed = "Zone3neededLeft";
    const std::string time = "Zone3timeLeft";
    RunTimed(state, [&](int i) {
        PlayerPrefs::Transaction payingFrame;
        PlayerPrefs::SetInt("Money", 100000 - i);
        PlayerPrefs::SetInt(needed, 100000 - i);
        PlayerPrefs::SetFloat(time, 0.001f * static_cast<float>(i));
    });
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_PayingFrameTransaction);

// A banknote reaching the player: the money and the stack's count in one transaction.
void BM_BanknoteArrival(benchmark::State& state) {
    DiskStore store;
    RunTimed(state, [&](int i) {
        PlayerPrefs::Transaction arrival;
        PlayerPrefs::SetInt("Money", i);
        PlayerPrefs::SetInt("BedA1StackmoneyLeft", 100000 - i);
    });
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_BanknoteArrival);

void BM_GetInt(benchmark::State& state) {
    DiskStore store;
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::GetInt("Money"));
}
BENCHMARK(BM_GetInt);

void BM_HasKeyMissing(benchmark::State& state) {
    DiskStore store;
    for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::HasKey("FirstERPatientSpawned"));
}
BENCHMARK(BM_HasKeyMissing);

}  // namespace

BENCHMARK_MAIN();
