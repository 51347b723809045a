#pragma once
// Times each step of a benchmark on its own, to catch the slowest one that a mean hides: counters
// "worst_us" and "over_<slowUs>us". The time is also handed to benchmarks that use manual time, so work
// done in `between` (after a step, untimed there) stays out of the figure.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace bench {

struct NothingBetween {
    void operator()(int) const {}
};

template <typename Step, typename Between = NothingBetween>
void TimeEachStep(benchmark::State& state, int slowUs, Step step, Between between = {}) {
    double worst = 0;
    std::int64_t slow = 0;
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        step(i++);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        if (seconds * 1e6 > worst) worst = seconds * 1e6;
        if (seconds * 1e6 > slowUs) ++slow;
        between(i);
    }
    state.counters["worst_us"] = worst;
    state.counters["over_" + std::to_string(slowUs) + "us"] = static_cast<double>(slow);
}

}  // namespace bench
