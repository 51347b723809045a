// Frame dispatch, cloning and pooling costs.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/FieldsJson.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "game/frame/PoolManager.h"
#include "game/frame/Register.h"

namespace {

using namespace engine;

struct Counter : Component {
    ENGINE_TYPE(Counter)
    int ticks = 0;
    float value = 1.0f;
    void Fields(FieldVisitor& v) override { v("value", value); }
    void Update() override {
        ++ticks;
        value = value * 0.999f + 0.001f;
    }
};

// A component with no Update of its own, as most components on the real level are.
struct Quiet : Component {
    ENGINE_TYPE(Quiet)
    float value = 0.0f;
    void Start() override { value = 1.0f; }
};

// The floor: the same objects called through a plain loop of virtual calls.
void BM_PlainVirtualLoop(benchmark::State& state) {
    ResetRuntime();
    std::vector<Component*> list;
    for (int i = 0; i < state.range(0); ++i) list.push_back(GameObject::Create("c")->AddComponent<Counter>());
    for (auto _ : state) {
        for (Component* c : list) c->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ResetRuntime();
}
BENCHMARK(BM_PlainVirtualLoop)->Arg(10000);

void BM_WorldUpdatePass(benchmark::State& state) {
    ResetRuntime();
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("c")->AddComponent<Counter>();
    World::Get().RunStarts();
    for (auto _ : state) {
        World::Get().RunUpdate();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ResetRuntime();
}
BENCHMARK(BM_WorldUpdatePass)->Arg(10000);

// The frame pass against its floor, a dense typed array of the same components (called by their type,
// without the virtual dispatch) doing the same work. `per_updating` is how many components share one
// updating component: 1 (every component updates) or 11 (the real level, where 1 in 11 overrides
// Update). The array holds only the updating ones.
void BM_UpdatePassMix(benchmark::State& state) {
    ResetRuntime();
    const int total = static_cast<int>(state.range(0)), every = static_cast<int>(state.range(1));
    for (int i = 0; i < total; ++i) {
        GameObject* object = GameObject::Create("c");
        if (i % every == 0) object->AddComponent<Counter>();
        else object->AddComponent<Quiet>();
    }
    World::Get().RunStarts();
    for (auto _ : state) {
        World::Get().RunUpdate();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * ((total + every - 1) / every));
    ResetRuntime();
}
BENCHMARK(BM_UpdatePassMix)->Args({11000, 1})->Args({11000, 11})->ArgNames({"components", "per_updating"});

void BM_DenseTypedArray(benchmark::State& state) {
    ResetRuntime();
    const int total = static_cast<int>(state.range(0)), every = static_cast<int>(state.range(1));
    std::vector<Counter> dense(static_cast<size_t>((total + every - 1) / every));
    for (auto _ : state) {
        for (Counter& c : dense) c.Counter::Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dense.size()));
}
BENCHMARK(BM_DenseTypedArray)->Args({11000, 1})->Args({11000, 11})->ArgNames({"components", "per_updating"});

// The same dense array called through Component, as the world calls: the floor for the dispatch alone.
void BM_DenseVirtualArray(benchmark::State& state) {
    ResetRuntime();
    const int total = static_cast<int>(state.range(0)), every = static_cast<int>(state.range(1));
    std::vector<Counter> dense(static_cast<size_t>((total + every - 1) / every));
    for (auto _ : state) {
        for (Counter& c : dense) {
            Component* base = &c;
            benchmark::DoNotOptimize(base);  // the compiler may not see the type behind it
            base->Update();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(dense.size()));
}
BENCHMARK(BM_DenseVirtualArray)->Args({11000, 1})->Args({11000, 11})->ArgNames({"components", "per_updating"});

// LateUpdate on the real mix: no component overrides it.
void BM_LateUpdatePassNoneOverride(benchmark::State& state) {
    ResetRuntime();
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* object = GameObject::Create("c");
        if (i % 11 == 0) object->AddComponent<Counter>();
        else object->AddComponent<Quiet>();
    }
    World::Get().RunStarts();
    for (auto _ : state) {
        World::Get().RunLateUpdate();
        benchmark::ClobberMemory();
    }
    ResetRuntime();
}
BENCHMARK(BM_LateUpdatePassNoneOverride)->Arg(11000);

// A whole frame (all phases, one physics step) over the same components.
void BM_WholeFrame(benchmark::State& state) {
    ResetRuntime();
    for (int i = 0; i < state.range(0); ++i) GameObject::Create("c")->AddComponent<Counter>();
    for (auto _ : state) FrameLoop::Get().Step(0.02f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ResetRuntime();
}
BENCHMARK(BM_WholeFrame)->Arg(10000);

GameObject* MakeTemplate(int objects) {
    TypeRegistry::Get().Add<Counter>();
    GameObject* root = GameObject::CreateDetached("Template");
    root->AddComponent<Counter>();
    for (int i = 1; i < objects; ++i) {
        GameObject* child = GameObject::CreateDetached("Part" + std::to_string(i));
        World::LinkParent(*child->transform(), root->transform());
        child->AddComponent<Counter>();
    }
    return root;
}

void BM_Instantiate20(benchmark::State& state) {
    ResetRuntime();
    GameObject* templ = MakeTemplate(20);
    for (auto _ : state) {
        GameObject* copy = World::Get().Instantiate(*templ);
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        Object::Destroy(copy);
        World::Get().FlushDestroyed();
        state.ResumeTiming();
    }
    ResetRuntime();
}
BENCHMARK(BM_Instantiate20);

void BM_PoolGetReturn(benchmark::State& state) {
    ResetRuntime();
    game::RegisterFrameTypes();
    GameObject* templ = GameObject::CreateDetached("Money");
    GameObject* parent = GameObject::Create("PoolParent");
    GameObject* holder = GameObject::CreateDetached("Pools");
    auto* pool = holder->AddComponent<game::PoolManager>();
    ApplyFields(*pool, {{"_poolsToCreate", {{{"Object", "templ"}, {"Amount", 200}}}}, {"_poolParent", "parent"}},
                {{"templ", templ}, {"parent", parent}});
    World::Get().Attach(holder);
    // Half the pool lent out, as a busy banknote stream leaves it.
    for (int i = 0; i < 100; ++i) pool->GetObject("Money");
    for (auto _ : state) {
        GameObject* money = pool->GetObject("Money");
        pool->ReturnObject(money);
    }
    ResetRuntime();
}
BENCHMARK(BM_PoolGetReturn);

}  // namespace

BENCHMARK_MAIN();
