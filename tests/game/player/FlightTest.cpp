/*
 * Checks the curve maths behind thrown objects and the movement of a StackObject built on top of
 * it. The curve tests compare CustomLerp with values worked out by hand, including times outside 0
 * to 1. The StackObject tests step real frames of fixed length and look at position, callback and
 * jump state between them, so their results depend on how many frames are run before each check.
 */
#include "engine/tween/Tween.h"
#include "game/player/CustomLerp.h"
#include "game/player/StackObject.h"
#include "tests/CaseNames.h"
#include "tests/game/player/GameTestSupport.h"

namespace game::test {
namespace {

const Vector3 kA(0.0f, 0.0f, 0.0f);
const Vector3 kB(2.0f, 4.0f, 0.0f);
const Vector3 kC(4.0f, 0.0f, 2.0f);
const Vector3 kD(8.0f, 2.0f, -2.0f);

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

struct LerpCase {
    const char* name;
    float t;
    Vector3 quadratic;
    Vector3 cubic;
};

class BezierAt : public ::testing::TestWithParam<LerpCase> {};

TEST_P(BezierAt, LimitsTAndFollowsTheCurve) {
    ExpectNear(CustomLerp::QuadraticLerp(kA, kB, kC, GetParam().t), GetParam().quadratic);
    ExpectNear(CustomLerp::CubicLerp(kA, kB, kC, kD, GetParam().t), GetParam().cubic);
}

// Half comes to (2, 2, 0.5) on the quadratic and (3.25, 1.75, 0.5) on the cubic curve. Without the
// limit on t, -1 and 2 would run past the end points.
INSTANTIATE_TEST_SUITE_P(Times, BezierAt,
                         ::testing::Values(LerpCase{"BeforeTheStart", -1.0f, kA, kA}, LerpCase{"Start", 0.0f, kA, kA},
                                           // a/4 + b/2 + c/4, and (a + 3b + 3c + d) / 8
                                           LerpCase{"Half", 0.5f, kA * 0.25f + kB * 0.5f + kC * 0.25f,
                                                    (kA + kB * 3.0f + kC * 3.0f + kD) / 8.0f},
                                           LerpCase{"End", 1.0f, kC, kD}, LerpCase{"PastTheEnd", 2.0f, kC, kD}),
                         tests::ByName());

// The plain midpoint is (2, 2, 0); the offset of 10 is added to y only.
TEST(CustomLerp, MidPointIsLiftedByTheOffset) {
    ExpectNear(CustomLerp::GetMidPoint(Vector3(0.0f, 1.0f, 2.0f), Vector3(4.0f, 3.0f, -2.0f), 10.0f),
               Vector3(2.0f, 12.0f, 0.0f));
}

class StackObjectTest : public GameTest {
protected:
    StackObject* Make(const Vector3& position) {
        GameObject* object = GameObject::Create("Pill");
        object->transform()->SetPosition(position);
        return object->AddComponent<StackObject>();
    }
};

TEST_F(StackObjectTest, FliesToAMovingSlotAndCallsBackOnLanding) {
    StackObject* pill = Make(Vector3::zero);
    GameObject* slot = GameObject::Create("Slot");
    slot->transform()->SetPosition(Vector3(4.0f, 0.0f, 0.0f));
    slot->transform()->SetEulerAngles(Vector3(0.0f, 90.0f, 0.0f));
    Frames(1, 0.05f);
    int landed = 0;
    pill->TriggerMoveToPlayer(slot->transform(), [&] { ++landed; });
    // 0.1 s is part of the flight; after two more frames, 0.2 s in all, it has landed.
    Frames(2, 0.05f);
    EXPECT_EQ(landed, 0);
    EXPECT_GT(pill->transform()->position().y, 0.5f) << "the arc is lifted by 2 above the midpoint";
    slot->transform()->SetPosition(Vector3(4.0f, 0.0f, 4.0f));  // the end point follows the slot
    Frames(2, 0.05f);
    EXPECT_EQ(landed, 1);
    ExpectNear(pill->transform()->position(), Vector3(4.0f, 0.0f, 4.0f));
    EXPECT_NEAR(engine::Quaternion::Angle(pill->transform()->rotation(), slot->transform()->rotation()), 0.0f, 1e-2f);
    // Further frames after the landing prove that the callback is not run again.
    Frames(3, 0.05f);
    EXPECT_EQ(landed, 1);
}

TEST_F(StackObjectTest, JumpsOutThenAFlightStopsTheJump) {
    StackObject* pill = Make(Vector3::zero);
    pill->JumpOut(Vector3(2.0f, 0.0f, 0.0f), 0.5f);
    EXPECT_TRUE(pill->isJumping());
    // Five frames of 0.1 s make up the whole 0.5 s jump.
    Frames(5, 0.1f);
    EXPECT_FALSE(pill->isJumping());
    ExpectNear(pill->transform()->position(), Vector3(2.0f, 0.0f, 0.0f));

    pill->JumpOut(Vector3(6.0f, 0.0f, 0.0f), 1.0f);
    // Only 0.2 s of the 1 s jump has passed, so the flight below has to stop it midway.
    Frames(2, 0.1f);
    GameObject* slot = GameObject::Create("Slot");
    slot->transform()->SetPosition(Vector3(2.0f, 1.0f, 0.0f));
    pill->TriggerMoveToPlayer(slot->transform());
    EXPECT_FALSE(pill->isJumping()) << "killed without completing";
    // A jump still alive would go on pulling the pill toward x = 6 and away from the slot.
    Frames(3, 0.1f);
    ExpectNear(pill->transform()->position(), Vector3(2.0f, 1.0f, 0.0f));
}

}  // namespace
}  // namespace game::test
