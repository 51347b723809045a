// The bot's view of the floor on the real level: the doctor fits on every zone's stand point and can
// walk there from the start, beds and desks block him, and the joystick directions it gives move him
// the way it means.
#include <gmock/gmock.h>

#include "engine/scene/World.h"
#include "game/bot/BotMap.h"
#include "game/bot/BotSteering.h"
#include "game/bot/BotWorld.h"
#include "game/zones/Zone.h"
#include "tests/CaseNames.h"
#include "tests/e2e/HospitalRun.h"

namespace e2e {
namespace {

using engine::Vector2;
using engine::Vector3;

class BotMapOnLevel : public HospitalRun {
protected:
    // Every zone of the scene that is in play after two frames: its stand point must be free and
    // reachable from the doctor's start.
    std::vector<std::string> UnreachableZones(int& zones) {
        std::vector<std::string> problems;
        zones = 0;
        Run({.frames = 3, .bot = false}, [&](int frame) {
            if (frame != 2) return;
            game::BotMap map;
            ASSERT_TRUE(map.Build());
            const Vector3 start = engine::GameObject::Find("Doctor")->transform()->position();
            for (const game::Zone* zone : engine::World::Get().FindObjectsOfType<game::Zone>()) {
                if (!game::BotWorld::InPlay(zone)) continue;
                ++zones;
                const Vector3 point = game::BotWorld::StandPoint(*zone);
                std::vector<Vector3> corners;
                if (!map.Free(point)) problems.push_back(zone->gameObject()->name + ": the doctor does not fit there");
                else if (!map.Path(start, point, corners)) problems.push_back(zone->gameObject()->name + ": no way there");
            }
            // The beds and the desk of a finished hospital stop the doctor.
            for (const char* solid : {"BedA1", "BedE3", "Reception"}) {
                const engine::GameObject* object = engine::GameObject::Find(solid);
                if (object && object->activeInHierarchy()) {
                    EXPECT_FALSE(map.Free(object->transform()->position())) << solid;
                }
            }
        });
        return problems;
    }
};

TEST_F(BotMapOnLevel, TheDoctorReachesEveryUnlockZoneOnceAllLevelsAreOpen) {
    StorePrefs([] { engine::PlayerPrefs::SetInt("Progression", 100); });
    int zones = 0;
    EXPECT_THAT(UnreachableZones(zones), ::testing::IsEmpty());
    EXPECT_EQ(zones, 16) << "every unlock zone shows";
}

TEST_F(BotMapOnLevel, TheDoctorReachesEveryZoneOfTheFinishedHospital) {
    StorePrefs([] {
        engine::PlayerPrefs::SetInt("Progression", 100);
        for (const char* name : {"Reception", "BedA1", "BedA2", "BedA3", "NurseA", "BedB1", "BedB2", "Receptionist",
                                 "BedB3", "NurseB", "ERNurse1", "BedE1", "BedE2", "BedE3", "ERNurse2", "NurseC"})
            engine::PlayerPrefs::SetInt(std::string("Unlocked_") + name, 1);
    });
    int zones = 0;
    EXPECT_THAT(UnreachableZones(zones), ::testing::IsEmpty());
    EXPECT_EQ(zones, 9 * 2 + 2) << "9 beds with zone and stack, the reception with its stack";
}

struct StickCase {
    const char* name;
    Vector3 forward;  // the doctor's view directions, as PlayerControl takes them from the camera
    Vector3 world;    // where to go
    float amount;
    Vector2 expected;
};

class Stick : public ::testing::TestWithParam<StickCase> {};

// The player moves along forward * y + right * x, with right = forward turned +90 degrees.
TEST_P(Stick, MovesTheDoctorTheWayItMeans) {
    const StickCase c = GetParam();
    const Vector3 right(c.forward.z, 0.0f, -c.forward.x);
    const Vector2 stick = game::BotSteering::ToJoystick(c.world, c.amount, c.forward, right);
    EXPECT_NEAR(stick.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(stick.y, c.expected.y, 1e-5f);
    const Vector3 moved = c.forward * stick.y + right * stick.x;
    if (c.amount > 0.0f && c.world.magnitude() > 0.0f) {
        EXPECT_NEAR(Vector3::Dot(moved.normalized(), Vector3(c.world.x, 0, c.world.z).normalized()), 1.0f, 1e-5f);
        EXPECT_NEAR(stick.magnitude(), std::min(c.amount, 1.0f), 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Stick,
    ::testing::Values(StickCase{"UpTheScreen", Vector3(0, 0, 1), Vector3(0, 0, 5), 1.0f, Vector2(0, 1)},
                      StickCase{"Right", Vector3(0, 0, 1), Vector3(3, 0, 0), 1.0f, Vector2(1, 0)},
                      StickCase{"HalfwayDiagonal", Vector3(0, 0, 1), Vector3(-1, 0, -1), 0.5f,
                                Vector2(-0.5f * 0.70710678f, -0.5f * 0.70710678f)},
                      StickCase{"TurnedCamera", Vector3(1, 0, 0), Vector3(1, 0, 0), 1.0f, Vector2(0, 1)},
                      StickCase{"HeightIgnored", Vector3(0, 0, 1), Vector3(0, 7, 2), 1.0f, Vector2(0, 1)},
                      StickCase{"MoreThanFullIsFull", Vector3(0, 0, 1), Vector3(0, 0, 1), 3.0f, Vector2(0, 1)},
                      StickCase{"NowhereToGo", Vector3(0, 0, 1), Vector3(0, 0, 0), 1.0f, Vector2(0, 0)},
                      StickCase{"LetGo", Vector3(0, 0, 1), Vector3(0, 0, 1), 0.0f, Vector2(0, 0)}),
    tests::ByName());

}  // namespace
}  // namespace e2e
