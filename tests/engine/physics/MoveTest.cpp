/*
 * Checks how requests made on a Rigidbody turn into motion of its transform. MovePosition and
 * MoveRotation only note a target; the next physics step carries it out, sweeping against what is
 * in the way, and writes the result back. That is why most tests repeat one call and Steps(1),
 * each time aiming from the place the last step reached. Others cover writing the transform
 * directly, velocity and drag, kinematic and frozen bodies, and rejected values.
 */
#include "PhysicsTestSupport.h"
#include "tests/CaseNames.h"

namespace engine::test {

using Move = PhysicsTest;

// A wall whose near face is at x = 2.9; a mover of radius 0.5 must end at x = 2.4, less Box2D's skin.
constexpr float kWallFace = 2.9f;
constexpr float kStopX = kWallFace - 0.5f;

// In each case perStep * calls is more than the 2.4 units that are free, for example 0.05 * 120 =
// 6, so a mover that ends early was stopped by the wall.
struct WallCase {
    const char* name;
    float perStep;  // distance asked for in each call, one call per step
    int calls;
    int stepsAfter;  // steps without a call, for a move that goes on
    // Box2D does not stop a kinematic body at a static shape by itself, so these cases depend on
    // the engine's own sweep.
    bool kinematic;
};

class WallStopsMove : public Move, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallStopsMove, EndsInFrontOfTheWall) {
    const WallCase c = GetParam();
    Box("Wall", {3.0f, 0.0f, 0.0f}, {0.2f, 2.0f, 10.0f});
    GameObject* player = Mover("Player", {0.0f, 0.0f, 0.0f}, c.kinematic);
    Rigidbody* body = BodyOf(player);
    for (int i = 0; i < c.calls; ++i) {
        body->MovePosition(player->transform()->position() + Vector3(c.perStep, 0.0f, 0.0f));
        Steps(1);
    }
    Steps(c.stepsAfter);
    const float x = player->transform()->position().x;
    // The upper limit is tight because going further means entering the wall. The lower one leaves
    // more room for the skin.
    EXPECT_LE(x, kStopX + 0.01f) << "went into or through the wall";
    EXPECT_GE(x, kStopX - 0.05f) << "stopped short of the wall";
}

// With 1.9 per step the circle first stops at x = 1.9, covering 1.4 to 2.4. The next target, 3.8,
// covers 3.3 to 4.3, beyond the far face at 3.1. Neither end touches the wall, so only a sweep
// between them finds it. The single 6.0 moves need stepsAfter, as one step can't finish them.
INSTANTIATE_TEST_SUITE_P(Speeds, WallStopsMove,
                         ::testing::Values(WallCase{"walk", 0.05f, 120, 0, false}, WallCase{"run", 0.3f, 30, 0, false},
                                           WallCase{"dash", 1.5f, 6, 0, false},
                                           // The second step alone would carry it wholly past the wall.
                                           WallCase{"pastTheWallInOneStep", 1.9f, 3, 0, false},
                                           WallCase{"overTheStepLimit", 2.5f, 4, 0, false},
                                           WallCase{"oneLongMove", 6.0f, 1, 4, false},
                                           WallCase{"kinematicWalk", 0.05f, 120, 0, true},
                                           WallCase{"kinematicPastTheWall", 1.9f, 3, 0, true},
                                           WallCase{"kinematicLongMove", 6.0f, 1, 4, true}),
                         tests::ByName());

TEST_F(Move, ReachesTheTargetInOneStepAndTakesItsHeight) {
    // Starts at a height other than zero to show that y is left alone until the step and then set
    // straight to the target's.
    GameObject* player = Mover("Player", {0.0f, 0.7f, 0.0f});
    BodyOf(player)->MovePosition({1.234f, 5.0f, -0.5f});
    EXPECT_EQ(player->transform()->position(), Vector3(0.0f, 0.7f, 0.0f)) << "not before the physics step";
    Steps(1);
    const Vector3 p = player->transform()->position();
    EXPECT_NEAR(p.x, 1.234f, 1e-4f);
    EXPECT_NEAR(p.z, -0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(p.y, 5.0f);
    Steps(3);
    EXPECT_NEAR(player->transform()->position().x, 1.234f, 1e-4f) << "a driven body must not coast";
    EXPECT_EQ(BodyOf(player)->velocity(), Vector3::zero);
}

// Drives its body from FixedUpdate, which the frame runs just before each physics step.
class Pusher : public Component {
    ENGINE_TYPE(Pusher)
public:
    void FixedUpdate() override {
        auto* body = GetComponent<Rigidbody>();
        // Needs a Rigidbody on the same object. Reading the body's position gives the result of
        // the previous step, so five steps add up to 0.5; a request carried out one step late
        // would end short of that.
        body->MovePosition(body->position() + Vector3(0.1f, 0.0f, 0.0f));
    }
};

TEST_F(Move, AMoveAskedInFixedUpdateHappensInThatStep) {
    GameObject* player = Mover("Player", {0.0f, 0.0f, 0.0f});
    player->AddComponent<Pusher>();
    FrameLoop::Get().Step(0.1f);  // five physics steps
    EXPECT_NEAR(player->transform()->position().x, 0.5f, 1e-4f);
}

TEST_F(Move, LastCallBeforeTheStepWins) {
    GameObject* player = Mover("Player", {0.0f, 0.0f, 0.0f});
    BodyOf(player)->MovePosition({1.0f, 0.0f, 0.0f});
    // Replaces the first target completely. If the two were added or run in turn, x would not stay
    // at 0.
    BodyOf(player)->MovePosition({0.0f, 0.0f, 1.0f});
    Steps(1);
    EXPECT_NEAR(player->transform()->position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(player->transform()->position().z, 1.0f, 1e-4f);
}

TEST_F(Move, AMoveLongerThanOneStepAllowsGoesOnOverTheNextSteps) {
    GameObject* player = Mover("Player", {0.0f, 0.0f, 0.0f});
    BodyOf(player)->MovePosition({5.0f, 0.0f, 0.0f});
    Steps(1);
    const float first = player->transform()->position().x;
    EXPECT_GT(first, 1.9f);
    EXPECT_LT(first, 5.0f);
    // No new call is made here: the rest of the first request must carry on by itself. The two
    // steps after that show it ends at the target without overshooting.
    Steps(3);
    EXPECT_NEAR(player->transform()->position().x, 5.0f, 1e-3f);
    Steps(2);
    EXPECT_NEAR(player->transform()->position().x, 5.0f, 1e-3f);
}

TEST_F(Move, SlidesAlongAWallItIsPushedInto) {
    // The wall reaches z = 20, so the 60 * 0.1 = 6 units of sliding never bring the player round
    // its end.
    Box("Wall", {3.0f, 0.0f, 0.0f}, {0.2f, 2.0f, 40.0f});
    GameObject* player = Mover("Player", {0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 60; ++i) {
        BodyOf(player)->MovePosition(player->transform()->position() + Vector3(0.1f, 0.0f, 0.1f));
        Steps(1);
    }
    const Vector3 p = player->transform()->position();
    EXPECT_LE(p.x, kStopX + 0.01f);
    EXPECT_GT(p.z, 5.5f) << "the part of the move along the wall is kept";
}

TEST_F(Move, TransformMovedByCodeTeleportsTheBody) {
    Box("Wall", {3.0f, 0.0f, 0.0f}, {0.2f, 2.0f, 10.0f});
    GameObject* player = Mover("Player", {0.0f, 0.0f, 0.0f});
    Steps(1);
    player->transform()->SetPosition({6.0f, 0.0f, 0.0f});  // past the wall, no sweep on the way
    Steps(1);
    EXPECT_NEAR(player->transform()->position().x, 6.0f, 1e-4f);
    // Coming back from x = 6 and stopping at the far face proves that the body itself was moved,
    // not just the transform.
    for (int i = 0; i < 40; ++i) {
        BodyOf(player)->MovePosition(player->transform()->position() - Vector3(0.2f, 0.0f, 0.0f));
        Steps(1);
    }
    EXPECT_NEAR(player->transform()->position().x, 3.1f + 0.5f, 0.05f) << "stopped by the wall's far face";
}

TEST_F(Move, TinyMovesByCodeAllAdd) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition({0.3f, 0.0f, 0.7f});
    // With a turned and shifted parent, local and world positions differ, so rounding between them
    // could swallow moves this small. The 100 moves must add up to 1e-3, give or take two of them.
    parent->transform()->SetEulerAngles({0.0f, 33.0f, 0.0f});
    GameObject* player = Mover("Player", {0.0f, 0.0f, 0.0f});
    player->transform()->SetParent(parent->transform());
    Steps(1);
    const float start = player->transform()->position().x;
    for (int i = 0; i < 100; ++i) {
        player->transform()->Translate({1e-5f, 0.0f, 0.0f});
        Steps(1);
    }
    EXPECT_NEAR(player->transform()->position().x - start, 1e-3f, 2e-5f);
}

TEST_F(Move, KinematicBodyIsNotPushedButStopsADrivenOne) {
    GameObject* post = Mover("Post", {3.0f, 0.0f, 0.0f}, /*kinematic=*/true);
    GameObject* player = Mover("Player", {0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 40; ++i) {
        BodyOf(player)->MovePosition(player->transform()->position() + Vector3(0.2f, 0.0f, 0.0f));
        Steps(1);
    }
    // Both circles have radius 0.5, so the centres stay 1.0 apart and the player stops at 2.
    EXPECT_NEAR(post->transform()->position().x, 3.0f, 1e-3f);
    EXPECT_NEAR(player->transform()->position().x, 2.0f, 0.05f);
}

TEST_F(Move, DrivenBodyPushesAFreeOneAside) {
    GameObject* crate = Mover("Crate", {2.0f, 0.0f, 0.0f});
    GameObject* player = Mover("Player", {0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 20; ++i) {
        BodyOf(player)->MovePosition(player->transform()->position() + Vector3(0.1f, 0.0f, 0.0f));
        Steps(1);
    }
    // The crate is not kinematic and has no target of its own, so it gives way. The player meets
    // it at x = 1 and asks for 2 in total, which would take the crate to about 3.
    EXPECT_GT(crate->transform()->position().x, 2.5f);
    EXPECT_GE(crate->transform()->position().x - player->transform()->position().x, 0.98f) << "no overlap";
}

TEST_F(Move, MoveRotationTurnsTheTransformAtTheStep) {
    GameObject* player = Mover("Player", {0.0f, 0.0f, 0.0f});
    const Quaternion target = Quaternion::Euler(0.0f, 90.0f, 0.0f);
    // Mover froze the rotation, which keeps contacts from turning the body but must not block a
    // turn asked for by code.
    BodyOf(player)->MoveRotation(target);
    Steps(1);
    EXPECT_LT(Quaternion::Angle(player->transform()->rotation(), target), 0.01f);
    Steps(2);
    EXPECT_LT(Quaternion::Angle(player->transform()->rotation(), target), 0.01f) << "kept after later steps";
}

TEST_F(Move, VelocityCarriesAFreeBodyAndDragSlowsIt) {
    GameObject* puck = Mover("Puck", {0.0f, 0.0f, 0.0f});
    BodyOf(puck)->SetVelocity({0.0f, 3.0f, 1.0f});
    Steps(50);  // one second
    EXPECT_NEAR(puck->transform()->position().z, 1.0f, 1e-3f);
    EXPECT_EQ(BodyOf(puck)->velocity(), Vector3(0.0f, 0.0f, 1.0f)) << "height is not simulated";

    BodyOf(puck)->drag = 2.0f;
    Steps(50);
    // Exponential decay at drag 2 leaves about 0.14 after one second. The loose limit avoids tying
    // the test to the exact formula.
    EXPECT_LT(BodyOf(puck)->velocity().z, 0.5f);
}

TEST_F(Move, KinematicBodyIgnoresForcesAndVelocity) {
    GameObject* post = Mover("Post", {0.0f, 0.0f, 0.0f}, /*kinematic=*/true);
    BodyOf(post)->SetVelocity({1.0f, 0.0f, 0.0f});
    BodyOf(post)->AddForce({100.0f, 0.0f, 0.0f}, ForceMode::Impulse);
    Steps(10);
    EXPECT_EQ(post->transform()->position(), Vector3::zero);
}

TEST_F(Move, FrozenAxisDoesNotMove) {
    GameObject* player = Mover("Player", {0.0f, 0.0f, 0.0f});
    // Assigning replaces the whole set, so FreezeRotation has to be named again beside the new
    // flag.
    BodyOf(player)->constraints = RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX;
    BodyOf(player)->MovePosition({3.0f, 0.0f, 2.0f});
    Steps(1);
    EXPECT_FLOAT_EQ(player->transform()->position().x, 0.0f);
    EXPECT_NEAR(player->transform()->position().z, 2.0f, 1e-4f);
}

TEST_F(Move, BadValuesAreReportedAndLeaveTheBodyUsable) {
    LogCapture log;
    GameObject* player = Mover("Player", {0.0f, 0.0f, 0.0f});
    BodyOf(player)->mass = -1.0f;
    BodyOf(player)->MovePosition({Mathf::Infinity, 0.0f, 0.0f});
    Steps(1);
    EXPECT_TRUE(log.Contains(LogType::Error, "mass"));
    EXPECT_TRUE(log.Contains(LogType::Error, "'Player'"));
    EXPECT_TRUE(log.Contains(LogType::Error, "MovePosition"));
    EXPECT_EQ(player->transform()->position(), Vector3::zero);
    // The infinite target was dropped whole, so nothing of it may linger in the body. The mass is
    // still -1 here, and the move must work all the same.
    BodyOf(player)->MovePosition({1.0f, 0.0f, 0.0f});
    Steps(1);
    EXPECT_NEAR(player->transform()->position().x, 1.0f, 1e-4f);
}

}  // namespace engine::test
