// Poses from animation state names, and what the poses do to a standing character.
#include <gtest/gtest.h>

#include "engine/render/Pose.h"

namespace engine {
namespace {

// Several names contain more than one hint, and the table fixes which one wins: "CheerTreatment"
// is cheering, not treating, and "GetOutOfBed" is getting up, not getting in. "Position" contains
// the letters "sit" yet must stay Standing, so a plain search that ignores case is not enough.
TEST(Pose, StateNamesGiveThePoseTheyStandFor) {
    const struct {
        const char* state;
        PoseKind pose;
    } cases[] = {
        {"GetOnBed", PoseKind::GettingIn},       {"get_on_bed", PoseKind::GettingIn},
        {"GetOutOfBed", PoseKind::GettingUp},    {"Base Layer.GetUp", PoseKind::GettingUp},
        {"Lying", PoseKind::Lying},              {"LyingInBed1", PoseKind::Lying},
        {"PatientRollOnBed", PoseKind::Lying},   {"CheerTreatment", PoseKind::Cheering},
        {"BasicTreatment", PoseKind::Treating},  {"PillTreatment", PoseKind::Treating},
        {"ShotTreatment", PoseKind::Treating},   {"ElectricOutletTreatment", PoseKind::Treating},
        {"Sitting", PoseKind::Sitting},          {"SitIdle", PoseKind::Sitting},
        {"Walk", PoseKind::Walking},             {"Movement", PoseKind::Walking},
        {"Idle", PoseKind::Standing},            {"Position", PoseKind::Standing},
        {"", PoseKind::Standing},
    };
    for (const auto& c : cases) EXPECT_EQ(PoseFromStateName(c.state), c.pose) << c.state;
}

// A character 1.8 tall, 0.6 wide and 0.5 deep with its feet on the origin. The tests below rely on
// these numbers.
PoseInput Character(PoseKind kind, float progress = 0.0f) {
    PoseInput in;
    in.kind = kind;
    in.progress = progress;
    in.boundsMin = Vector3(-0.3f, 0.0f, -0.25f);
    in.boundsMax = Vector3(0.3f, 1.8f, 0.25f);
    return in;
}

TEST(Pose, LyingPutsTheBodyFlatOnTheOriginFaceUp) {
    const Matrix4x4 m = PoseMatrix(Character(PoseKind::Lying));
    const Vector3 head = m.MultiplyPoint3x4(Vector3(0, 1.8f, 0)), feet = m.MultiplyPoint3x4(Vector3(0, 0, 0));
    EXPECT_NEAR(head.y, feet.y, 1e-4f) << "flat";
    // The body's axis now runs along z with its middle over the origin, so head and feet lie at
    // 0.9 and -0.9, in either order, and their sum is zero.
    EXPECT_NEAR(head.z + feet.z, 0.0f, 1e-4f) << "centred over the origin";
    EXPECT_NEAR(Vector3::Distance(head, feet), 1.8f, 1e-4f);
    EXPECT_GT(m.MultiplyVector(Vector3::forward).y, 0.99f) << "the front faces up";
    // Nothing of the body sinks below the origin's level.
    for (int k = 0; k < 8; ++k) {
        // The three bits of k choose the low or high side on x, y and z: k = 5 gives (0.3, 0,
        // 0.25). Turning the front upward alone would put the back at y = -0.25, so the pose must
        // also lift the body by half its depth.
        const Vector3 corner(k & 1 ? 0.3f : -0.3f, k & 2 ? 1.8f : 0.0f, k & 4 ? 0.25f : -0.25f);
        EXPECT_GE(m.MultiplyPoint3x4(corner).y, -1e-4f);
    }
}

TEST(Pose, GettingInAndUpTurnBetweenStandingAndLying) {
    // Progress runs from 0 to 1 in both kinds, but standing is the start of GettingIn and the end
    // of GettingUp.
    EXPECT_EQ(PoseMatrix(Character(PoseKind::GettingIn, 0.0f)), Matrix4x4::identity);
    EXPECT_EQ(PoseMatrix(Character(PoseKind::GettingUp, 1.0f)), Matrix4x4::identity);
    const Matrix4x4 lying = PoseMatrix(Character(PoseKind::Lying));
    const Matrix4x4 in = PoseMatrix(Character(PoseKind::GettingIn, 1.0f)), up = PoseMatrix(Character(PoseKind::GettingUp, 0.0f));
    // Comparing all 16 entries covers position as well as rotation, so the change to or from Lying
    // has no jump.
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(in.m[i], lying.m[i], 1e-5f);
        EXPECT_NEAR(up.m[i], lying.m[i], 1e-5f);
    }
    // The y of the turned up vector is 1 when standing and 0 when lying. A tilt of 45 degrees
    // gives about 0.71, and the wide bounds leave room for easing.
    const float halfway = PoseMatrix(Character(PoseKind::GettingIn, 0.5f)).MultiplyVector(Vector3::up).y;
    EXPECT_GT(halfway, 0.1f);
    EXPECT_LT(halfway, 0.9f);
}

TEST(Pose, StandingPosesKeepTheFeetNearTheGround) {
    EXPECT_EQ(PoseMatrix(Character(PoseKind::Standing)), Matrix4x4::identity);
    for (PoseKind kind : {PoseKind::Walking, PoseKind::Treating, PoseKind::Cheering, PoseKind::Sitting}) {
        for (float t : {0.0f, 0.3f, 1.1f}) {
            PoseInput in = Character(kind);
            // These poses may move with time, so three moments are sampled: t = 0.3 gives a walk
            // phase of 2.1 and t = 1.1 gives 7.7.
            in.walkPhase = t * 7.0f;
            in.time = t;
            const Matrix4x4 m = PoseMatrix(in);
            const Vector3 feet = m.MultiplyPoint3x4(Vector3::zero), head = m.MultiplyPoint3x4(Vector3(0, 1.8f, 0));
            EXPECT_GE(feet.y, -1e-4f);
            // The feet may rise a little but not sink, and a head above 1.2 of 1.8 leaves room for
            // leaning or sitting lower.
            EXPECT_LT(feet.y, 0.25f);
            EXPECT_GT(head.y, 1.2f) << "still upright";
        }
    }
}

}  // namespace
}  // namespace engine
