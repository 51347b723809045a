// Cost of one analytics event on the frame thread, with the local store on disk (the temp folder, or
// TMPDIR). Recording only queues; the worker writes in transactions. worst_us shows the slowest
// single call, which a mean hides (on a loaded machine it is mostly the thread being preempted). BM_RecordAndWrite includes waiting for the disk: the
// worker's throughput, which must stay ahead of the frame thread.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/StepTimes.h"
#include "engine/prefs/PlayerPrefs.h"
#include "shell/analytics/Analytics.h"
#include "shell/analytics/LocalAnalytics.h"

namespace {

using shell::Analytics;
using shell::LocalAnalytics;

class DiskAnalytics {
public:
    DiskAnalytics() {
        std::string pattern = (std::filesystem::temp_directory_path() / "analytics-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        engine::PlayerPrefs::Open(dir_);
        Analytics::Reset();
        LocalAnalytics::StartWith(dir_ / "analytics.sqlite", std::nullopt);
        Analytics::Social().Init(nullptr);
        Analytics::SetUserProperty("segment", "b");
        Analytics::SetUserProperty("country", "kr");
        Analytics::RegistParamAction("session", [] { return std::string("s-0001"); });
    }
    ~DiskAnalytics() {
        LocalAnalytics::Stop();
        Analytics::Reset();
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path dir_;
};

// Each call timed on its own (manual time). Every 100 calls the worker is let catch up, untimed: a game
// records a few events a frame, so the worker is idle when the next ones come; recording flat out
// instead would only measure a queue that grows without end.
template <typename Step>
void RunTimed(benchmark::State& state, Step step) {
    bench::TimeEachStep(state, 20, step, [](int i) {
        if (i % 100 == 0) LocalAnalytics::Store()->Flush();
    });
}

// An event-analytics event with its own, extra and user-property parameters.
void BM_UpgradeEvent(benchmark::State& state) {
    DiskAnalytics analytics;
    RunTimed(state, [](int i) { Analytics::Event_Upgrade("speed", i); });
    LocalAnalytics::Store()->Flush();
}
BENCHMARK(BM_UpgradeEvent)->UseManualTime();

// A level start: a progression event, a "level_start" event and a design event (three rows).
void BM_LevelStart(benchmark::State& state) {
    DiskAnalytics analytics;
    RunTimed(state, [](int i) { Analytics::Event_Start(Analytics::PROGRESSION_EVENT, 1 + i % 6); });
    LocalAnalytics::Store()->Flush();
}
BENCHMARK(BM_LevelStart)->UseManualTime();

// Recording plus the wait for the worker to write it, in runs of 100 events.
void BM_RecordAndWrite(benchmark::State& state) {
    DiskAnalytics analytics;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) Analytics::Event_Upgrade("speed", i);
        LocalAnalytics::Store()->Flush();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_RecordAndWrite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
