// Side by side: the kit's event dispatch, update pass and tween pass against the usual alternatives.
//   KEvent, 100 listeners of a one-parameter event  vs  Boost.Signals2  vs  a plain loop of std::function
//   KUpdate pass over 10 000 registrations           vs  a plain loop over the same callbacks
//   KTween pass over 10 000 running tweens           vs  tweeny stepping 10 000 tweens
#include <benchmark/benchmark.h>

#include <boost/signals2.hpp>
#include <functional>
#include <tweeny/tweeny.h>
#include <vector>

#include "engine/core/Time.h"
#include "kit/event/KEvent.h"
#include "kit/tween/KTween.h"
#include "kit/update/KUpdate.h"

namespace {

// What every listener, callback and tween writes to, so that no call can be optimised away.
struct Sink {
    long long total = 0;
    float value = 0.0f;
    void Add(int amount) { total += amount; }
    void Tick() { ++total; }
    void Set(float v) { value = v; }
};

constexpr int kListeners = 100;
constexpr int kRegistrations = 10000;
constexpr int kTweens = 10000;

void BM_KEventDispatch(benchmark::State& state) {
    std::vector<Sink> sinks(kListeners);
    kit::KEvent::Dispatcher dispatcher;
    for (Sink& sink : sinks) dispatcher.AddListener("Hit", &sink, &Sink::Add);
    int i = 0;
    for (auto _ : state) dispatcher.Dispatch("Hit", ++i);
    benchmark::DoNotOptimize(sinks[0].total);
    state.SetItemsProcessed(state.iterations() * kListeners);
}
BENCHMARK(BM_KEventDispatch);

void BM_Signals2Dispatch(benchmark::State& state) {
    std::vector<Sink> sinks(kListeners);
    boost::signals2::signal<void(int)> signal;
    for (Sink& sink : sinks) signal.connect([&sink](int amount) { sink.Add(amount); });
    int i = 0;
    for (auto _ : state) signal(++i);
    benchmark::DoNotOptimize(sinks[0].total);
    state.SetItemsProcessed(state.iterations() * kListeners);
}
BENCHMARK(BM_Signals2Dispatch);

void BM_StdFunctionLoop(benchmark::State& state) {
    std::vector<Sink> sinks(kListeners);
    std::vector<std::function<void(int)>> listeners;
    for (Sink& sink : sinks) listeners.emplace_back([&sink](int amount) { sink.Add(amount); });
    int i = 0;
    for (auto _ : state) {
        ++i;
        for (const auto& listener : listeners) listener(i);
    }
    benchmark::DoNotOptimize(sinks[0].total);
    state.SetItemsProcessed(state.iterations() * kListeners);
}
BENCHMARK(BM_StdFunctionLoop);

void BM_KUpdatePass(benchmark::State& state) {
    std::vector<Sink> sinks(kRegistrations);
    kit::KUpdate::UpdateQueue queue;
    for (Sink& sink : sinks) queue.Add(kit::Callable<void()>(&sink, &Sink::Tick));
    for (auto _ : state) queue.Dispatch();
    benchmark::DoNotOptimize(sinks[0].total);
    state.SetItemsProcessed(state.iterations() * kRegistrations);
}
BENCHMARK(BM_KUpdatePass);

void BM_PlainCallbackLoop(benchmark::State& state) {
    std::vector<Sink> sinks(kRegistrations);
    std::vector<kit::Callable<void()>> callbacks;
    for (Sink& sink : sinks) callbacks.emplace_back(&sink, &Sink::Tick);
    for (auto _ : state)
        for (const auto& callback : callbacks) callback();
    benchmark::DoNotOptimize(sinks[0].total);
    state.SetItemsProcessed(state.iterations() * kRegistrations);
}
BENCHMARK(BM_PlainCallbackLoop);

void BM_KTweenPass(benchmark::State& state) {
    kit::KTween::Clear();
    engine::Time::deltaTime = 1.0f / 60.0f;
    std::vector<Sink> sinks(kTweens);
    for (Sink& sink : sinks) kit::KTween::Update(kit::Callable<void(float)>(&sink, &Sink::Set), 1.0e9f, 0.0f, 1.0f);
    kit::KTween::UpdateFrame();  // every tween started: from now on each pass is a running update
    for (auto _ : state) kit::KTween::UpdateFrame();
    benchmark::DoNotOptimize(sinks[0].value);
    state.SetItemsProcessed(state.iterations() * kTweens);
    kit::KTween::Clear();
}
BENCHMARK(BM_KTweenPass);

void BM_TweenyStep(benchmark::State& state) {
    std::vector<Sink> sinks(kTweens);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kTweens);
    for (int i = 0; i < kTweens; ++i) tweens.push_back(tweeny::from(0.0f).to(1.0f).during(1000000000u));
    for (auto _ : state)
        for (int i = 0; i < kTweens; ++i) sinks[static_cast<size_t>(i)].Set(tweens[static_cast<size_t>(i)].step(16u));
    benchmark::DoNotOptimize(sinks[0].value);
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_TweenyStep);

}  // namespace

BENCHMARK_MAIN();
