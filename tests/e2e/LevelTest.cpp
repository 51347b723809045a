// The hospital level as built: it loads cleanly, every navigation target lies on the walkable mesh and
// can be reached, no two zones that can be shown together overlap, and the doors keep the doctor in.
#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "engine/input/Input.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/bot/BotSteering.h"
#include "game/player/PlayerManager.h"
#include "game/zones/UnlockZone.h"
#include "game/zones/Zone.h"
#include "tests/CaseNames.h"
#include "tests/e2e/HospitalRun.h"

namespace e2e {
namespace {

using engine::Vector3;

// Every unlock of the level, by the name of its marker's key ("Unlocked_" + name).
const std::vector<std::string> kUnlocks = {"Reception", "BedA1", "BedA2", "BedA3", "NurseA", "BedB1", "BedB2",
                                           "Receptionist", "BedB3", "NurseB", "ERNurse1", "BedE1", "BedE2",
                                           "BedE3", "ERNurse2", "NurseC"};

class Level : public HospitalRun {
protected:
    // The store of a game in which everything has been bought.
    void StoreEverythingUnlocked() {
        StorePrefs([] {
            engine::PlayerPrefs::SetInt("Progression", 100);
            for (const std::string& name : kUnlocks) engine::PlayerPrefs::SetInt("Unlocked_" + name, 1);
            for (const char* key : {"FirstPatientSpawned", "FirstAmbulance", "FirstERPatientSpawned"})
                engine::PlayerPrefs::SetInt(key, 1);
        });
    }
};

TEST_F(Level, LoadsAndRunsWithoutErrorsOrWarnings) {
    engine::LogCapture log;
    nlohmann::json snapshot = Run({.frames = 600, .bot = false});
    EXPECT_EQ(Problems(log), "");
    EXPECT_EQ(snapshot["progression"]["level"], -1);
    EXPECT_EQ(snapshot["player"]["guidanceTarget"], "StartMoney");
    const nlohmann::json* start = Named(snapshot["stacks"], "StartMoney");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ((*start)["count"], 20) << "StartMoney 100 at 5 a banknote";
}

TEST_F(Level, FullyUnlockedHospitalLoadsWithoutErrorsOrWarnings) {
    StoreEverythingUnlocked();
    engine::LogCapture log;
    nlohmann::json snapshot = Run({.frames = 1200, .bot = false});
    EXPECT_EQ(Problems(log), "");
    EXPECT_EQ(snapshot["progression"]["value"], 100);
    for (const auto& bed : snapshot["beds"]) EXPECT_NE(bed["state"], "locked") << bed["name"];
    for (const auto& nurse : snapshot["nurses"]) EXPECT_NE(nurse["phase"], "locked") << nurse["name"];
    EXPECT_EQ(snapshot["reception"]["receptionist"], true);
    EXPECT_EQ(snapshot["er"]["open"], true);
}

// The places agents walk to must lie on the mesh (they arrive within 0.22 m of the target itself) and
// be reachable from the street, with every piece of furniture of the finished hospital in place.
TEST_F(Level, EveryNavigationTargetIsOnTheMeshAndReachable) {
    StoreEverythingUnlocked();
    std::vector<std::string> problems;
    int checked = 0;
    Run({.frames = 4, .bot = false}, [&](int frame) {
        if (frame != 3) return;
        ASSERT_TRUE(engine::NavMesh::IsBuilt());
        const engine::GameObject* spawn = engine::GameObject::Find("SpawnPoint");
        ASSERT_NE(spawn, nullptr);
        const Vector3 from = spawn->transform()->position();
        const std::vector<std::string> layers = {"Reception", "Bed", "DoorOut", "Ambulance", "ERTurn", "NurseStartPos"};
        for (engine::GameObject* object : engine::World::Get().SceneObjects()) {
            const std::string layer = engine::LayerMask::LayerToName(object->layer);
            const bool named = object->name == "SpawnPoint" || object->name == "FirstSpawnPoint" || object->name == "Pool";
            if (!object->activeInHierarchy() || (!named && std::find(layers.begin(), layers.end(), layer) == layers.end()))
                continue;
            ++checked;
            const Vector3 at = object->transform()->position();
            const std::string where = object->transform()->GetPath();
            engine::NavMeshHit hit;
            if (!engine::NavMesh::SamplePosition(at, hit, 0.5f) || hit.distance > 0.1f) {
                problems.push_back(where + " is off the walkable mesh");
                continue;
            }
            engine::NavMeshPath path;
            if (!engine::NavMesh::CalculatePath(from, at, path) || path.status != engine::NavMeshPathStatus::PathComplete)
                problems.push_back(where + " cannot be reached from the street");
        }
    });
    // 6 slots, 4 points on each of 9 beds, exit, pick-up, 5 posts, spawn points and the pool.
    EXPECT_GE(checked, 6 + 9 * 3 + 9 + 1 + 1 + 5 + 3);
    EXPECT_THAT(problems, ::testing::IsEmpty());
}

// Two overlapping zone triggers confuse the doctor's stand (leaving one clears it for the other). An
// unlock zone may lie on the zones of what it unlocks: the two are never shown together.
TEST_F(Level, ZonesThatCanBeShownTogetherDoNotOverlap) {
    std::vector<std::string> overlaps;
    int zones = 0;
    Run({.frames = 1, .bot = false}, [&](int) {
        struct Footprint {
            const game::Zone* zone;
            engine::Bounds box;
            std::string unlocks;  // the object an unlock zone opens, by name
        };
        std::vector<Footprint> prints;
        for (const game::Zone* zone : engine::World::Get().FindObjectsOfType<game::Zone>(true)) {
            const auto* trigger = zone->zoneCollider() ? zone->zoneCollider()->gameObject()->GetComponent<engine::Collider>() : nullptr;
            ASSERT_NE(trigger, nullptr) << zone->gameObject()->name << " has no trigger";
            std::string unlocks;
            if (dynamic_cast<const game::UnlockZone*>(zone)) {
                const std::string key = zone->transform()->parent()->gameObject()->name;
                unlocks = key.substr(std::string("Unlock_").size());
            }
            prints.push_back({zone, trigger->bounds(), unlocks});
        }
        zones = static_cast<int>(prints.size());
        auto inside = [](const game::Zone* zone, const std::string& ancestor) {
            for (const engine::Transform* t = zone->transform(); t; t = t->parent())
                if (t->gameObject()->name == ancestor) return true;
            return false;
        };
        for (size_t i = 0; i < prints.size(); ++i)
            for (size_t j = i + 1; j < prints.size(); ++j) {
                const engine::Bounds& a = prints[i].box;
                const engine::Bounds& b = prints[j].box;
                const bool apart = a.max().x <= b.min().x || b.max().x <= a.min().x || a.max().z <= b.min().z ||
                                   b.max().z <= a.min().z;
                if (apart) continue;
                const bool exclusive = (!prints[i].unlocks.empty() && inside(prints[j].zone, prints[i].unlocks)) ||
                                       (!prints[j].unlocks.empty() && inside(prints[i].zone, prints[j].unlocks));
                if (!exclusive)
                    overlaps.push_back(prints[i].zone->gameObject()->name + " / " + prints[j].zone->gameObject()->name);
            }
    });
    EXPECT_EQ(zones, 1 + 9 * 2 + 2 + 16) << "the starting money, 9 beds with zone and stack, the reception, 16 unlocks";
    EXPECT_THAT(overlaps, ::testing::IsEmpty());
}

struct DoorCase {
    const char* name;
    Vector3 inside;     // a point just inside the door
    Vector3 outward;    // the way out
};

class Doors : public Level, public ::testing::WithParamInterface<DoorCase> {};

// The entrance, the exit and the bay door let patients and nurses through, not the doctor.
TEST_P(Doors, KeepTheDoctorInside) {
    StoreEverythingUnlocked();
    const DoorCase door = GetParam();
    game::BotSteering steering;
    float pushed = 0.0f;
    Vector3 last;
    Run({.frames = 900, .bot = false}, [&](int) {
        const game::PlayerManager* manager = game::PlayerManager::Instance();
        game::PlayerControl* player = manager ? manager->Player() : nullptr;
        if (!player || !manager->CanControl()) return;
        last = player->transform()->position();
        if (!steering.Arrived() && pushed == 0.0f) {
            engine::Input::SetJoystickDirection(steering.Steer(*player, door.inside, engine::Time::deltaTime));
            return;
        }
        pushed += engine::Time::deltaTime;
        engine::Input::SetJoystickDirection(
            game::BotSteering::ToJoystick(door.outward, 1.0f, player->forwardDirection(), player->rightDirection()));
    });
    ASSERT_GT(pushed, 2.0f) << "the doctor never reached the door";
    const Vector3 wall = door.inside + door.outward * 1.5f;
    EXPECT_LT(Vector3::Dot(last - wall, door.outward), -0.3f) << "the doctor got out at " << last.x << ", " << last.z;
}

INSTANTIATE_TEST_SUITE_P(Hospital, Doors,
                         ::testing::Values(DoorCase{"Entrance", Vector3(-12.5f, 0, -6.5f), Vector3(-1, 0, 0)},
                                           DoorCase{"Exit", Vector3(6.5f, 0, -8.5f), Vector3(0, 0, -1)},
                                           DoorCase{"Bay", Vector3(12.5f, 0, 7.5f), Vector3(1, 0, 0)}),
                         tests::ByName());

}  // namespace
}  // namespace e2e
