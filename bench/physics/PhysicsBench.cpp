// Cost of one physics step in a busy floor: 200 bodies walking about between walls, among each other
// and through 50 trigger zones whose hooks count the visits; and 50 bodies among nested furniture.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layers.h"

namespace engine {
namespace {

constexpr float kHalfRoom = 20.0f;
constexpr float kSpeed = 4.0f;

class HookCounter : public Component {
    ENGINE_TYPE(HookCounter)
public:
    static inline long hooks = 0;
    void OnTriggerEnter(Collider&) override { ++hooks; }
    void OnTriggerStay(Collider&) override { ++hooks; }
    void OnTriggerExit(Collider&) override { ++hooks; }
};

// Walks toward a random point, picking the next one on arrival, as a walking character does.
struct Walker {
    Rigidbody* body;
    Vector3 target;
};

class Floor {
public:
    explicit Floor(int bodies, int zones) : random_(7) {
        ResetRuntime();
        Layers::ResetToDefaults();
        const int zoneLayer = 8;
        Layers::names()[zoneLayer] = "Zone";
        Layers::SetCollide(zoneLayer, zoneLayer, false);
        Wall({0, 0, kHalfRoom}, {2 * kHalfRoom, 1, 0.5f});
        Wall({0, 0, -kHalfRoom}, {2 * kHalfRoom, 1, 0.5f});
        Wall({kHalfRoom, 0, 0}, {0.5f, 1, 2 * kHalfRoom});
        Wall({-kHalfRoom, 0, 0}, {0.5f, 1, 2 * kHalfRoom});
        for (int i = 0; i < zones; ++i) {
            GameObject* zone = GameObject::Create("Zone");
            zone->layer = zoneLayer;
            zone->transform()->SetPosition({-17.5f + 5.0f * (i % 8), 0, -17.5f + 5.0f * (i / 8)});
            auto* box = zone->AddComponent<BoxCollider>();
            box->size = {2.5f, 1, 2.5f};
            box->isTrigger = true;
            zone->AddComponent<HookCounter>();
        }
        for (int i = 0; i < bodies; ++i) {
            GameObject* walker = GameObject::Create("Walker");
            walker->transform()->SetPosition(RandomPoint());
            auto* body = walker->AddComponent<Rigidbody>();
            body->SetFreezeRotation(true);
            walker->AddComponent<SphereCollider>()->radius = 0.4f;
            walkers_.push_back({body, RandomPoint()});
        }
        for (int i = 0; i < 50; ++i) Step();  // settle: contacts made, pairs in the table
    }
    // Wards of beds, each bed a frame with a mattress and a cabinet under it: static colliders three
    // levels down a hierarchy, as a level's furniture is.
    void Furnish(int wards) {
        for (int w = 0; w < wards; ++w) {
            GameObject* ward = GameObject::Create("Ward");
            ward->transform()->SetPosition({-15.0f + 3.0f * static_cast<float>(w % 10), 0, -15.0f + 3.0f * static_cast<float>(w / 10)});
            for (int b = 0; b < 4; ++b) {
                GameObject* bed = GameObject::Create("Bed");
                bed->transform()->SetParent(ward->transform(), false);
                bed->transform()->SetLocalPosition({0.6f * static_cast<float>(b), 0, 0});
                bed->AddComponent<BoxCollider>()->size = {0.1f, 0.5f, 0.1f};
                for (const char* part : {"Mattress", "Cabinet"}) {
                    GameObject* piece = GameObject::Create(part);
                    piece->transform()->SetParent(bed->transform(), false);
                    piece->transform()->SetLocalPosition({0, 0, 0.3f});
                    piece->AddComponent<BoxCollider>()->size = {0.1f, 0.2f, 0.1f};
                }
            }
        }
    }
    ~Floor() {
        ResetRuntime();
        Layers::ResetToDefaults();
    }

    void Drive() {
        const float reach = kSpeed * Time::fixedDeltaTime;
        for (Walker& w : walkers_) {
            Vector3 p = w.body->position();
            Vector3 to = w.target - p;
            to.y = 0;
            if (to.magnitude() < 0.5f) w.target = RandomPoint();
            w.body->MovePosition(p + Vector3::ClampMagnitude(to, reach));
        }
    }
    void Step() {
        Drive();
        PhysicsWorld::Get().Step(Time::fixedDeltaTime);
    }

private:
    static void Wall(const Vector3& at, const Vector3& size) {
        GameObject* wall = GameObject::Create("Wall");
        wall->transform()->SetPosition(at);
        wall->AddComponent<BoxCollider>()->size = size;
    }
    Vector3 RandomPoint() {
        std::uniform_real_distribution<float> d(-kHalfRoom + 1.0f, kHalfRoom - 1.0f);
        return {d(random_), 0, d(random_)};
    }
    std::mt19937 random_;
    std::vector<Walker> walkers_;
};

// The physics step alone: sync, simulate, write back, trigger hooks.
void BM_PhysicsStep(benchmark::State& state) {
    Floor floor(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    HookCounter::hooks = 0;
    for (auto _ : state) floor.Step();
    state.counters["hooks/step"] = benchmark::Counter(static_cast<double>(HookCounter::hooks) /
                                                      static_cast<double>(state.iterations()));
    state.counters["pairs"] = static_cast<double>(PhysicsWorld::Get().triggerPairCount());
}
BENCHMARK(BM_PhysicsStep)->Args({200, 50})->Args({50, 50})->Args({200, 0})->Unit(benchmark::kMicrosecond);

// The same among furniture: 12 static colliders per ward, nested under wards and beds.
void BM_PhysicsStepAmongFurniture(benchmark::State& state) {
    Floor floor(static_cast<int>(state.range(0)), 0);
    floor.Furnish(static_cast<int>(state.range(1)));
    floor.Step();
    for (auto _ : state) floor.Step();
    state.counters["colliders"] = static_cast<double>(PhysicsWorld::Get().colliderCount());
}
BENCHMARK(BM_PhysicsStepAmongFurniture)->Args({50, 10})->Args({50, 100})->Unit(benchmark::kMicrosecond);

// A whole frame holding one physics step, as the game runs it.
void BM_FrameWithOneStep(benchmark::State& state) {
    Floor floor(200, 50);
    for (auto _ : state) {
        floor.Drive();
        FrameLoop::Get().Step(Time::fixedDeltaTime);
    }
}
BENCHMARK(BM_FrameWithOneStep)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();
