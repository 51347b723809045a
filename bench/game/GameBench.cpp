// Frame costs of the money flow: a money stack of 2 000 banknotes being emptied by the player (the
// extra chains of large piles), an unlock zone paying, and the same scene idle for comparison.
// Each scene is built in code and stepped through the real frame loop at 60 frames a second, as the
// headless host steps it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Register.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/scene/FieldsJson.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "engine/ui/Register.h"
#include "engine/view/Camera.h"
#include "game/frame/Constants.h"
#include "game/frame/MoneyManager.h"
#include "game/frame/PoolManager.h"
#include "game/frame/Register.h"
#include "game/player/PlayerControl.h"
#include "game/player/PlayerManager.h"
#include "game/player/Register.h"
#include "game/zones/MoneyStack.h"
#include "game/zones/MoneyZone.h"
#include "game/zones/Register.h"
#include "game/zones/UnlockZone.h"
#include "game/zones/ZoneCollider.h"

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kZoneLayer = 7;

// A stack whose banknotes can be laid out again between rounds.
class BenchStack : public game::MoneyStack {
public:
    void Lay(int n) {
        for (int i = 0; i < n; ++i) {
            GameObject* bill = game::PoolManager::Instance()->GetObject(game::PoolID::Money);
            bill->transform()->SetPosition(nextSlot());
            AddToStack(bill);
            NextSlot();
        }
    }
};

struct Scene {
    std::unique_ptr<game::MoneyScriptable> money = std::make_unique<game::MoneyScriptable>();
    game::PlayerControl* player = nullptr;
    game::PlayerManager* manager = nullptr;
    GameObject* moneyTemplate = nullptr;

    std::filesystem::path dataDir;

    // `fileStore`: the preference store is a real file (every write durable), as in the host.
    explicit Scene(int poolSize, bool fileStore = false) {
        engine::ResetRuntime();
        if (fileStore) {
            dataDir = std::filesystem::temp_directory_path() / ("hospital-bench-" + std::to_string(::getpid()));
            std::filesystem::remove_all(dataDir);
            engine::PlayerPrefs::Open(dataDir);
        } else {
            engine::PlayerPrefs::OpenInMemory();
        }
        engine::Layers::ResetToDefaults();
        engine::Layers::names()[kZoneLayer] = "Zone";
        engine::RegisterPhysicsTypes();
        engine::RegisterUiTypes();
        game::RegisterFrameTypes();
        game::RegisterPlayerTypes();
        game::RegisterZoneTypes();

        GameObject* camera = GameObject::CreateDetached("Main Camera");
        camera->tag = "MainCamera";
        camera->transform()->SetEulerAngles(Vector3(45.0f, 0.0f, 0.0f));
        camera->AddComponent<engine::Camera>();
        engine::World::Get().Attach(camera);

        GameObject* body = GameObject::CreateDetached("Player");
        body->AddComponent<engine::Rigidbody>()->isKinematic = true;
        body->AddComponent<engine::BoxCollider>()->size = Vector3(0.5f, 2.0f, 0.5f);
        player = body->AddComponent<game::PlayerControl>();
        engine::ApplyFields(*player, {{"STAND_TIME", 0.05f}});
        engine::World::Get().Attach(body);

        GameObject* managers = GameObject::CreateDetached("Managers");
        manager = managers->AddComponent<game::PlayerManager>();
        engine::ApplyFields(*manager, {{"_player", "player"}}, {{"player", body}});
        auto* moneyManager = managers->AddComponent<game::MoneyManager>();
        engine::ApplyFields(*moneyManager, {{"_moneyValue", "money"}}, {{"money", money.get()}});
        moneyTemplate = GameObject::CreateDetached("Money");
        GameObject* poolParent = GameObject::Create("Pool");
        auto* pool = managers->AddComponent<game::PoolManager>();
        engine::ApplyFields(
            *pool, {{"_poolsToCreate", {{{"Object", "money"}, {"Amount", poolSize}}}}, {"_poolParent", "parent"}},
            {{"money", moneyTemplate}, {"parent", poolParent}});
        engine::World::Get().Attach(managers);
    }
    ~Scene() {
        engine::ResetRuntime();
        engine::PlayerPrefs::Close();
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir);
    }

    // A zone trigger with its collider and zone component of type T, under `parent` if given.
    template <class T>
    T* Zone(const std::string& name, const Vector3& at, nlohmann::json fields,
            std::map<std::string, engine::Object*> refs, GameObject* parent = nullptr) {
        GameObject* object = GameObject::CreateDetached(name);
        object->layer = kZoneLayer;
        object->transform()->SetPosition(at);
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = Vector3(3.0f, 1.0f, 3.0f);
        object->AddComponent<game::ZoneCollider>();
        T* zone = object->AddComponent<T>();
        fields["_zoneCollider"] = "self";
        refs["self"] = object;
        engine::ApplyFields(*zone, fields, refs);
        if (parent) {
            engine::World::LinkParent(*object->transform(), parent->transform());
            engine::World::Get().Attach(parent);
        } else {
            engine::World::Get().Attach(object);
        }
        return zone;
    }

    BenchStack* Stack(const Vector3& at, const Vector3& zoneAt) {
        GameObject* object = GameObject::CreateDetached("Stack");
        object->transform()->SetPosition(at);
        nlohmann::json slots = nlohmann::json::array();
        std::map<std::string, engine::Object*> refs;
        for (int i = 0; i < 8; ++i) {
            GameObject* slot = GameObject::CreateDetached("Slot" + std::to_string(i));
            engine::World::LinkParent(*slot->transform(), object->transform());
            slot->transform()->SetLocalPosition(
                Vector3(0.3f * static_cast<float>(i % 4), 0.0f, 0.6f * static_cast<float>(i / 4)));
            refs["slot" + std::to_string(i)] = slot;
            slots.push_back("slot" + std::to_string(i));
        }
        auto* stack = object->AddComponent<BenchStack>();
        engine::ApplyFields(*stack, {{"_stackSlots", slots}}, refs);
        engine::World::Get().Attach(object);
        Zone<game::MoneyZone>("MoneyZone", zoneAt, {{"_moneyStack", "stack"}}, {{"stack", object}});
        return stack;
    }
};

void Step() { engine::FrameLoop::Get().Step(kFrame); }

// The player stands on the zone of a stack of `range(0)` banknotes; each round lays them out again
// (untimed) and runs frames until the last banknote has reached the player. range(1): file store.
void BM_MoneyStackEmptying(benchmark::State& state) {
    const int bills = static_cast<int>(state.range(0));
    Scene scene(bills + 100, state.range(1) != 0);
    BenchStack* stack = scene.Stack(Vector3(4.0f, 0.0f, 0.0f), Vector3::zero);
    Step();
    int64_t frames = 0, rounds = 0, peakInFlight = 0;
    for (auto _ : state) {
        if (stack->IsEmpty() && stack->InFlight() == 0) {
            state.PauseTiming();
            stack->Lay(bills);
            ++rounds;
            state.ResumeTiming();
        }
        Step();
        ++frames;
        peakInFlight = std::max<int64_t>(peakInFlight, stack->InFlight());
    }
    state.counters["frames_per_emptying"] = rounds ? static_cast<double>(frames) / static_cast<double>(rounds) : 0.0;
    state.counters["peak_in_flight"] = static_cast<double>(peakInFlight);
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_MoneyStackEmptying)
    ->Args({2000, 0})
    ->Args({200, 0})
    ->Args({2000, 1})
    ->ArgNames({"bills", "file_store"})
    ->Unit(benchmark::kMicrosecond);

// The same scene with the full stack and the player away from it: the floor to compare with.
void BM_MoneyStackIdle(benchmark::State& state) {
    Scene scene(2100);
    BenchStack* stack = scene.Stack(Vector3(4.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 20.0f));
    stack->Lay(2000);
    Step();
    for (auto _ : state) Step();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MoneyStackIdle)->Unit(benchmark::kMicrosecond);

// The player stands in an unlock zone whose price it can pay for a long time: one paying frame each.
void BM_UnlockZonePaying(benchmark::State& state) {
    Scene scene(200, state.range(0) != 0);
    scene.manager->IncreaseMoney(1000000000);
    GameObject* area = GameObject::CreateDetached("BedArea");
    auto* zone = scene.Zone<game::UnlockZone>("UnlockZone", Vector3::zero,
                                              {{"_totalNeeded", 1000000}, {"_timeNeeded", 10000.0f}}, {}, area);
    for (int i = 0; i < 5; ++i) Step();  // past the stand time
    const int before = zone->neededLeft();
    for (auto _ : state) Step();
    if (zone->neededLeft() >= before) state.SkipWithError("the zone did not pay");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UnlockZonePaying)->Arg(0)->Arg(1)->ArgName("file_store")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
