/*
 * Drives a player through simulated frames and checks walking, the stand timer, zone detection and
 * the calls handed to a treatment component. In these tests a frame runs its physics step first,
 * so trigger hooks have already updated the zone state when the player's own update counts the
 * stand. A move requested in that update reaches the transform only with a following physics step,
 * which is why positions are compared one frame late. Scene, camera and joystick are shared
 * runtime state, so a test that needs a different camera resets the runtime before making its
 * player.
 */
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/physics/Collider.h"
#include "game/player/PlayerTreatment.h"
#include "tests/CaseNames.h"
#include "tests/game/player/GameTestSupport.h"

namespace game::test {
namespace {

using ::testing::ElementsAre;

// Compares each axis separately, so a failure names the axis that is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class PlayerControlTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        MakeCamera(Vector3(0.0f, 10.0f, -10.0f), Vector3(45.0f, 0.0f, 0.0f));
    }
    // A zone-layer trigger around `position`, big enough to walk in.
    GameObject* Zone(const std::string& name, const Vector3& position, float size = 6.0f) {
        // `size` is the full edge length on x and z, centred on `position`: a size of 2 at the
        // origin covers x from -1 to 1.
        GameObject* zone = ZoneTrigger(name, position, Vector3(size, 1.0f, size));
        Attach(zone);
        return zone;
    }
};

struct ViewCase {
    const char* name;
    Vector3 cameraEuler;
    Vector3 forward;
    Vector3 right;
};

// Derives from GameTest directly, not from PlayerControlTest, so the only camera is the one each
// case makes.
class PlayerViewDirections : public GameTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(PlayerViewDirections, FollowTheMainCameraFlattenedOntoTheFloor) {
    const ViewCase& c = GetParam();
    MakeCamera(Vector3(0.0f, 10.0f, 0.0f), c.cameraEuler);
    PlayerControl* player = MakePlayer(Vector3::zero);
    // Forward is the camera's forward without its y part, brought back to length 1: a pitch of 30
    // degrees leaves only 0.866 along z, yet 1 is expected.
    ExpectNear(player->forwardDirection(), c.forward);
    ExpectNear(player->rightDirection(), c.right);
}

// Right follows from the flattened forward as (z, 0, -x), so a yaw of 90 degrees turns forward (1,
// 0, 0) into right (0, 0, -1). Looking straight down leaves nothing to flatten, and both
// directions become zero, although the camera's own right axis is still horizontal.
INSTANTIATE_TEST_SUITE_P(
    Cameras, PlayerViewDirections,
    ::testing::Values(ViewCase{"AlongZ", {30.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f}},
                      ViewCase{"AlongX", {45.0f, 90.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
                      ViewCase{"Diagonal", {60.0f, 45.0f, 0.0f}, {0.7071068f, 0.0f, 0.7071068f},
                               {0.7071068f, 0.0f, -0.7071068f}},
                      ViewCase{"StraightDown", {90.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}),
    tests::ByName());

// Frames without a physics step (at 60 frames a second, one in six with 0.02 s steps) keep their share of
// the walk, so full deflection covers _maxSpeed per second whatever the frame rate.
TEST_F(PlayerControlTest, WalkingSpeedDoesNotDependOnTheFrameRate) {
    for (float dt : {1.0f / 60.0f, 1.0f / 144.0f, 0.05f}) {
        PlayerControl* player = MakePlayer(Vector3::zero, 0.5f, 4.0f);
        MakePlayerManager(player);
        engine::Input::SetJoystickDirection({1.0f, 0.0f});
        // Gives 60, 144 and 20 frames, about one second each. Rounding matters because 1 / dt may
        // land just below the whole number.
        const int frames = static_cast<int>(std::lround(1.0f / dt));
        Frames(frames, dt);
        // Every frame's move but the last has been carried out by a physics step.
        const float walked = player->transform()->position().x;
        // The last frame's move is still pending, so 0.05 s frames give 4 * 19 * 0.05 = 3.8 units
        // and not 4.
        EXPECT_NEAR(walked, 4.0f * (frames - 1) * dt, 0.02f) << "dt " << dt;
        engine::Input::SetJoystickDirection({0.0f, 0.0f});
        // SetUp runs once per test, not once per pass, so each pass has to empty the runtime and
        // rebuild the preferences and the camera for the next one.
        engine::ResetRuntime();
        engine::PlayerPrefs::OpenInMemory();
        MakeCamera(Vector3(0.0f, 10.0f, -10.0f), Vector3(45.0f, 0.0f, 0.0f));
    }
}

TEST_F(PlayerControlTest, VerticalCameraLeavesTheJoystickWithoutEffect) {
    // Drops the tilted camera from SetUp, so that the vertical one is the main camera.
    engine::ResetRuntime();
    MakeCamera(Vector3(0.0f, 10.0f, 0.0f), Vector3(90.0f, 0.0f, 0.0f));
    PlayerControl* player = MakePlayer(Vector3::zero);
    Joystick(1.0f, 0.0f);
    Frames(5, 0.1f);
    ExpectNear(player->transform()->position(), Vector3::zero);
    // Moving is judged by the joystick's deflection, not by distance covered: the deflection is
    // full, but it is multiplied by zero directions.
    EXPECT_TRUE(player->isMoving());
}

TEST_F(PlayerControlTest, WithoutAMainCameraTheWorldAxesAreUsedAndItIsReported) {
    engine::ResetRuntime();
    // The capture has to be open before the player is made, because the warning is raised during
    // its creation.
    engine::LogCapture log;
    PlayerControl* player = MakePlayer(Vector3::zero);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "PlayerControl on 'Player': no main camera"));
    ExpectNear(player->forwardDirection(), Vector3::forward);
    ExpectNear(player->rightDirection(), Vector3::right);
}

TEST_F(PlayerControlTest, StandTimeMustBeExceededNotJustReached) {
    Zone("Zone", Vector3::zero);
    PlayerControl* player = MakePlayer(Vector3::zero, 0.5f);
    // Steps of 0.25 s add up exactly in binary floating point, so the second frame hits 0.5 itself
    // and really tests the strict comparison.
    Frames(1, 0.25f);
    EXPECT_TRUE(player->isStandingInZone());
    EXPECT_FLOAT_EQ(player->standTimer(), 0.25f);
    EXPECT_FALSE(player->CanActivateZone());
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(player->standTimer(), 0.5f);
    EXPECT_FALSE(player->CanActivateZone()) << "0.5 s reached is not more than STAND_TIME";
    Frames(1, 0.25f);
    EXPECT_TRUE(player->CanActivateZone());
}

TEST_F(PlayerControlTest, OutsideEveryZoneThePlayerNeverBecomesActive) {
    Zone("Elsewhere", Vector3(20.0f, 0.0f, 0.0f));
    PlayerControl* player = MakePlayer(Vector3::zero, 0.1f);
    // One second in total, ten times the stand time, while the zone only spans x from 17 to 23.
    Frames(10, 0.1f);
    EXPECT_FALSE(player->isStandingInZone());
    EXPECT_FLOAT_EQ(player->standTimer(), 0.0f);
    EXPECT_FALSE(player->CanActivateZone());
}

TEST_F(PlayerControlTest, ASmallDeflectionMovesSlowlyAndKeepsTheStandCounting) {
    Zone("Zone", Vector3::zero, 10.0f);
    PlayerControl* player = MakePlayer(Vector3::zero, 0.5f, 10.0f);
    // Just under the 0.1 from which a deflection counts as moving. It still walks and turns the
    // player, but the stand timer runs on to 0.6 s, past the 0.5 s needed.
    Joystick(0.09f, 0.0f);
    Frames(6, 0.1f);
    EXPECT_FALSE(player->isMoving());
    EXPECT_NEAR(player->standTimer(), 0.6f, 1e-5f);
    EXPECT_TRUE(player->CanActivateZone());
    // Six steps of 9 % of 10 units per second for 0.1 s; the body follows each in the next physics step.
    Frames(1, 0.1f);
    EXPECT_NEAR(player->transform()->position().x, 6 * 0.09f * 10.0f * 0.1f, 1e-3f);
    ExpectNear(player->transform()->forward(), Vector3::right);
}

TEST_F(PlayerControlTest, AFullDeflectionResetsTheStand) {
    Zone("Zone", Vector3::zero, 10.0f);
    PlayerControl* player = MakePlayer(Vector3::zero, 0.2f);
    Frames(3, 0.1f);
    ASSERT_TRUE(player->CanActivateZone());
    Joystick(0.0f, 0.1f);  // exactly 0.1 counts as moving
    Frames(1, 0.1f);
    EXPECT_TRUE(player->isMoving());
    EXPECT_FLOAT_EQ(player->standTimer(), 0.0f);
    EXPECT_FALSE(player->CanActivateZone());
}

TEST_F(PlayerControlTest, LeavingOneOfTwoOverlappingZonesResetsTheStandForOneFrame) {
    Zone("A", Vector3::zero, 2.0f);                 // x from -1 to 1
    Zone("B", Vector3(1.5f, 0.0f, 0.0f), 2.0f);     // x from 0.5 to 2.5
    PlayerControl* player = MakePlayer(Vector3(0.75f, 0.0f, 0.0f), 1.0f);
    const float step = engine::Time::fixedDeltaTime;  // one physics step per frame
    Frames(3, step);
    ASSERT_NEAR(player->standTimer(), 3 * step, 1e-6f);

    // In the next step B's stay hook marks the player as standing and A's leave hook then clears
    // the mark, so that frame resets the timer. One step later only B reports, and counting
    // restarts from a single step.
    Teleport(player, Vector3(2.0f, 0.0f, 0.0f));  // out of A, still in B
    Frames(1, step);
    EXPECT_FALSE(player->isStandingInZone()) << "A's leave hook comes after B's stay hook in the step";
    EXPECT_FLOAT_EQ(player->standTimer(), 0.0f);
    Frames(1, step);
    EXPECT_TRUE(player->isStandingInZone());
    EXPECT_NEAR(player->standTimer(), step, 1e-6f);
}

TEST_F(PlayerControlTest, WithoutControlThePlayerIsFrozen) {
    engine::AnimatorController controller;
    // The player writes its deflection into this float parameter: 0 while control is withheld, 1
    // at full deflection.
    controller.parameters.push_back({"moveSpeed", engine::AnimatorParameterType::Float});
    engine::AnimatorLayer layer;
    layer.name = "Base Layer";
    layer.states.push_back(engine::AnimatorState{});
    layer.states.back().name = "Idle";
    layer.states.back().fullPath = "Base Layer.Idle";
    controller.layers.push_back(layer);

    Zone("Zone", Vector3::zero, 10.0f);
    engine::Animator* anim = nullptr;
    PlayerControl* player = MakePlayer(Vector3::zero, 0.2f, 10.0f, [&](GameObject* object) {
        anim = object->AddComponent<engine::Animator>();
        anim->runtimeAnimatorController = &controller;
    });
    PlayerManager* manager = MakePlayerManager(player);

    Frames(2, 0.1f);
    const float timer = player->standTimer();
    // Full deflection is set before control is taken and stays set throughout. This shows that the
    // frozen player ignores the input, and that the first frame with control restored acts on it
    // at once.
    Joystick(1.0f, 0.0f);
    manager->SetCanControl(false);
    Frames(5, 0.1f);
    EXPECT_FLOAT_EQ(anim->GetFloat("moveSpeed"), 0.0f);
    EXPECT_FALSE(player->isMoving());
    ExpectNear(player->transform()->position(), Vector3::zero);
    EXPECT_FLOAT_EQ(player->standTimer(), timer) << "the stand neither advances nor resets";

    manager->SetCanControl(true);
    Frames(1, 0.1f);
    EXPECT_FLOAT_EQ(anim->GetFloat("moveSpeed"), 1.0f);
    EXPECT_FLOAT_EQ(player->standTimer(), 0.0f);
}

TEST_F(PlayerControlTest, AMissingZoneLayerIsReported) {
    // Blanking the name makes the lookup of "Zone" fail; it must happen before the player is
    // created, which is when the error is logged.
    engine::Layers::names()[kZoneLayer] = "";
    engine::LogCapture log;
    MakePlayer(Vector3::zero);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "the layer \"Zone\" does not exist"));
}

// Records where the player's step calls the treatment.
class TreatmentRecorder : public engine::Component, public PlayerTreatment {
    ENGINE_TYPE(TreatmentRecorder)
public:
    std::vector<std::string> calls;
    engine::Ref<engine::Transform> bed;
    // Hooks append to one shared list, so a test can check the order between trigger hooks and the
    // step or cancel of the same frame.
    void TreatmentStep() override { calls.push_back("step"); }
    void TreatmentCancel() override { calls.push_back("cancel"); }
    void OnEnterTrigger(engine::Collider& trigger) override { calls.push_back("enter:" + trigger.gameObject()->name); }
    void OnStayInZone(engine::Collider& trigger) override { calls.push_back("stay:" + trigger.gameObject()->name); }
    void OnLeaveZone(engine::Collider& trigger) override { calls.push_back("leave:" + trigger.gameObject()->name); }
    engine::Transform* Bed() const override { return bed.get(); }
    std::string IllnessToTreat() const override { return "NoArm"; }
    void StopTurningToBed() override { calls.push_back("stopTurning"); }
};

TEST_F(PlayerControlTest, TheTreatmentJoinsAtTheStepTheCancelAndTheTriggerHooks) {
    GameObject* zone = Zone("BedZone", Vector3(5.0f, 0.0f, 0.0f), 2.0f);
    GameObject* other = ZoneTrigger("NotAZone", Vector3(-5.0f, 0.0f, 0.0f), Vector3(2.0f, 1.0f, 2.0f));
    other->layer = 0;
    Attach(other);
    PlayerControl* player = MakePlayer(Vector3::zero, 0.15f);
    // Added after the player already exists, and still found by it.
    auto* recorder = player->gameObject()->AddComponent<TreatmentRecorder>();
    recorder->bed = zone->transform();
    const float step = engine::Time::fixedDeltaTime;

    Frames(1, step);
    EXPECT_THAT(recorder->calls, ElementsAre("cancel")) << "standing in no zone cancels every frame";
    EXPECT_EQ(player->Bed(), zone->transform());
    EXPECT_EQ(player->IllnessToTreat(), "NoArm");

    recorder->calls.clear();
    Teleport(player, Vector3(-5.0f, 0.0f, 0.0f));
    Frames(1, step);
    EXPECT_THAT(recorder->calls, ElementsAre("enter:NotAZone", "cancel")) << "any trigger's enter, no zone stay";

    recorder->calls.clear();
    // Moving out of NotAZone yields no "leave" entry: enter is passed on for both triggers here,
    // but stay and leave only for the one on the zone layer.
    Teleport(player, Vector3(5.0f, 0.0f, 0.0f));
    Frames(1, step);
    EXPECT_THAT(recorder->calls, ElementsAre("enter:BedZone", "stay:BedZone"));
    recorder->calls.clear();
    Frames(6, step);  // 0.14 s in the zone: not yet past the stand time
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "step"), 0);
    recorder->calls.clear();
    // The timer goes from 0.14 to 0.16 and 0.18 s, both beyond 0.15, so each of the two frames
    // ends in a step. Between entering and that point neither step nor cancel is called.
    Frames(2, step);
    EXPECT_THAT(recorder->calls, ElementsAre("stay:BedZone", "step", "stay:BedZone", "step"));

    recorder->calls.clear();
    Teleport(player, Vector3::zero);
    Frames(1, step);
    EXPECT_THAT(recorder->calls, ElementsAre("leave:BedZone", "cancel"));
    player->StopTurningToBed();
    EXPECT_EQ(recorder->calls.back(), "stopTurning");
}

}  // namespace
}  // namespace game::test
