/*
 * Pins the rotation conventions of Quaternion: Euler order and signs, look rotations,
 * interpolation, axis and angle conversion, and equality. Rotations are judged by what they do to
 * a vector, through ExpectNear, or as whole turns through ExpectSameRotation, which accepts q and
 * -q alike. EXPECT_EQ relies on operator==, which tells the two signs apart, so it stands where
 * one particular quaternion is expected. Angles are in degrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <stdexcept>

#include "engine/core/Quaternion.h"
#include "tests/CaseNames.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// The tolerance applies to each component on its own, and a failure prints the whole vector.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString("F5");
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString("F5");
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString("F5");
}

// Same rotation: q and -q are the same turn.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b, float tolerance = 1e-4f) {
    // For unit quaternions this dot product is the cosine of half the angle between the two turns.
    // The cosine is flat near 1, so a tolerance of 1e-4 still lets about 1.6 degrees through;
    // tighten it where small angles matter.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(a, b)), 1.0f, tolerance) << a.ToString() << " vs " << b.ToString();
}

TEST(Quaternion, EulerTurnsTheBasisAsTheEngineDoes) {
    // Yaw turns forward to the right (clockwise seen from above), pitch tips forward down, roll lifts right up.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward, Vector3::right);
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward, Vector3::down);
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right, Vector3::up);
    ExpectSameRotation(Quaternion::Euler(0, 90, 0), Quaternion::AngleAxis(90, Vector3::up));
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
    // The rightmost factor turns a vector first, so this is roll 50, then pitch 40, then yaw 30.
    // Euler takes the same angles in x, y, z order.
    Quaternion composed = Quaternion::AngleAxis(30, Vector3::up) * Quaternion::AngleAxis(40, Vector3::right) *
                          Quaternion::AngleAxis(50, Vector3::forward);
    ExpectSameRotation(Quaternion::Euler(40, 30, 50), composed);
    ExpectSameRotation(Quaternion::Euler(Vector3(40, 30, 50)), composed);
}

struct EulerCase {
    Vector3 angles;    // input
    Vector3 expected;  // what eulerAngles reads back, in [0, 360)
};

// Shows the input angles in a failure instead of the bytes of the struct.
void PrintTo(const EulerCase& c, std::ostream* os) { *os << c.angles.ToString(); }

class EulerRoundTrip : public testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, ReadsBackTheSameAngles) {
    const auto& c = GetParam();
    Quaternion q = Quaternion::Euler(c.angles);
    Vector3 back = q.eulerAngles();
    ExpectNear(back, c.expected, 2e-3f);
    // Several sets of angles can describe one turn, so the angles read back must also rebuild the
    // same rotation.
    ExpectSameRotation(Quaternion::Euler(back), q);
}

// Pitch x can be replaced by 180 - x when yaw and roll both gain 180, so (120, 0, 0) reads back as
// (60, 180, 180). At pitch 90 yaw and roll turn about the same line in opposite senses, and only
// their difference counts: yaw 0 and roll 30 give -30, read back as 330 with roll 0.
INSTANTIATE_TEST_SUITE_P(
    All, EulerRoundTrip,
    testing::Values(EulerCase{Vector3(0, 0, 0), Vector3(0, 0, 0)}, EulerCase{Vector3(10, 20, 30), Vector3(10, 20, 30)},
                    EulerCase{Vector3(0, 90, 0), Vector3(0, 90, 0)}, EulerCase{Vector3(0, -90, 0), Vector3(0, 270, 0)},
                    EulerCase{Vector3(-30, 0, 0), Vector3(330, 0, 0)}, EulerCase{Vector3(0, 0, 180), Vector3(0, 0, 180)},
                    EulerCase{Vector3(45, 200, 300), Vector3(45, 200, 300)},
                    EulerCase{Vector3(89, 10, 20), Vector3(89, 10, 20)},
                    EulerCase{Vector3(0, 720 + 45, 0), Vector3(0, 45, 0)},
                    // Pitch past 90 reads back as the equivalent angles with pitch in range.
                    EulerCase{Vector3(120, 0, 0), Vector3(60, 180, 180)},
                    // Straight down: roll folds into yaw.
                    EulerCase{Vector3(90, 30, 0), Vector3(90, 30, 0)}, EulerCase{Vector3(90, 0, 30), Vector3(90, 330, 0)}),
    [](const auto& info) {  // the angles in, "0_minus_90_0"
        // All three angles go into the name because GoogleTest needs distinct names within a
        // suite, and several cases differ in one angle only.
        const Vector3& a = info.param.angles;
        return tests::Spelled(a.x) + "_" + tests::Spelled(a.y) + "_" + tests::Spelled(a.z);
    });

TEST(Quaternion, LookRotationPointsForwardAndKeepsUpright) {
    struct Case {
        Vector3 forward;
    };
    // The directions are not of unit length, so the result is compared with the normalized one.
    // (0, 0, -2) is an exact half turn, and (1, 1, 1) tilts as well as turns.
    for (Case c : {Case{Vector3(1, 0, 0)}, Case{Vector3(0, 0, -2)}, Case{Vector3(1, 1, 1)}, Case{Vector3(-3, 0.5f, 2)}}) {
        Quaternion q = Quaternion::LookRotation(c.forward);
        ExpectNear(q * Vector3::forward, c.forward.normalized());
        // Right stays horizontal and up stays above the horizon.
        EXPECT_NEAR((q * Vector3::right).y, 0.0f, 1e-5f);
        // A level right axis would also fit an upside-down result; this check rules that out.
        EXPECT_GT((q * Vector3::up).y, 0.0f);
    }
    ExpectSameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0));
}

TEST(Quaternion, LookRotationDegenerateInputs) {
    // A zero vector has no direction to look in.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
    // Forward parallel to up: still points forward where asked.
    Quaternion q = Quaternion::LookRotation(Vector3::up, Vector3::up);
    // With forward along up there is no unique right axis, so the roll is left open and only the
    // forward direction is checked.
    ExpectNear(q * Vector3::forward, Vector3::up);
}

TEST(Quaternion, LerpAndSlerpMeetHalfway) {
    Quaternion from = Quaternion::identity;
    Quaternion to = Quaternion::Euler(0, 90, 0);
    ExpectSameRotation(Quaternion::Slerp(from, to, 0.5f), Quaternion::Euler(0, 45, 0));
    // At the halfway point Lerp and Slerp agree by symmetry. Elsewhere they drift apart, so the
    // quarter point is checked for Slerp alone.
    ExpectSameRotation(Quaternion::Lerp(from, to, 0.5f), Quaternion::Euler(0, 45, 0));
    ExpectSameRotation(Quaternion::Slerp(from, to, 0.25f), Quaternion::Euler(0, 22.5f, 0));
    EXPECT_EQ(Quaternion::Lerp(from, to, 2.0f), to);
    EXPECT_EQ(Quaternion::Slerp(from, to, -1.0f), from);
    // Without clamping, t = 2 carries the 90 degree turn on to 180.
    ExpectSameRotation(Quaternion::SlerpUnclamped(from, to, 2.0f), Quaternion::Euler(0, 180, 0));
    // The dot product of a quaternion with itself is its squared length. A plain blend at 0.3
    // would have about 0.877, so Lerp has to normalize its result.
    EXPECT_NEAR(Quaternion::Dot(Quaternion::Lerp(from, to, 0.3f), Quaternion::Lerp(from, to, 0.3f)), 1.0f, 1e-6f);
}

TEST(Quaternion, InterpolationTakesTheShorterArc) {
    Quaternion from = Quaternion::Euler(0, 10, 0);
    Quaternion to = Quaternion::Euler(0, 350, 0);
    // Negating every component keeps the turn but flips the sign of its dot product with from.
    // Both signs must lead over the 20 degrees through 0, not the long way through 180.
    Quaternion negatedTo(-to.x, -to.y, -to.z, -to.w);
    for (const Quaternion& target : {to, negatedTo}) {
        ExpectSameRotation(Quaternion::Slerp(from, target, 0.5f), Quaternion::identity);
        ExpectSameRotation(Quaternion::Lerp(from, target, 0.5f), Quaternion::identity);
    }
}

TEST(Quaternion, AngleRotateTowardsAndInverse) {
    Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 120, 0);
    EXPECT_NEAR(Quaternion::Angle(a, b), 120.0f, 1e-3f);
    // Rounding can put the dot product of b with itself slightly off 1, where an arc cosine gives
    // a small angle or NaN. The result must still be exactly 0.
    EXPECT_EQ(Quaternion::Angle(b, b), 0.0f);
    ExpectSameRotation(Quaternion::RotateTowards(a, b, 30), Quaternion::Euler(0, 30, 0));
    EXPECT_EQ(Quaternion::RotateTowards(a, b, 500), b);
    ExpectSameRotation(b * Quaternion::Inverse(b), Quaternion::identity);
    // At double length the conjugate alone would give a product of length 4, so Inverse has to
    // divide by the squared length.
    Quaternion scaled(b.x * 2, b.y * 2, b.z * 2, b.w * 2);
    ExpectSameRotation(scaled * Quaternion::Inverse(scaled), Quaternion::identity);
}

TEST(Quaternion, FromToRotationIncludingOppositeDirections) {
    ExpectNear(Quaternion::FromToRotation(Vector3::forward, Vector3::right) * Vector3::forward, Vector3::right);
    ExpectNear(Quaternion::FromToRotation(Vector3(1, 2, 3), Vector3(-2, 0, 1)) * Vector3(1, 2, 3).normalized(),
               Vector3(-2, 0, 1).normalized());
    // For opposite directions the cross product vanishes and gives no axis. The two pairs lie on
    // different axes, so a single fixed fallback axis, parallel to one of them, would fail.
    ExpectNear(Quaternion::FromToRotation(Vector3::forward, Vector3::back) * Vector3::forward, Vector3::back);
    ExpectNear(Quaternion::FromToRotation(Vector3::right, Vector3::left) * Vector3::right, Vector3::left);
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::up, Vector3::up), Quaternion::identity);
}

TEST(Quaternion, AngleAxisRoundTripsAndToleratesZeroAxis) {
    // The axis has length 2; it is read back below with length 1, and the angle is not affected.
    Quaternion q = Quaternion::AngleAxis(70, Vector3(0, 2, 0));
    float angle = 0;
    Vector3 axis;
    q.ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70, 1e-3f);
    ExpectNear(axis, Vector3::up);
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);
}

TEST(Quaternion, EqualityComparesTheDotProduct) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    // A change of 0.01 degrees moves the dot product only about 4e-9 away from 1, while the 1
    // degree change below moves it about 4e-5. The equality limit lies between them.
    EXPECT_EQ(q, Quaternion::Euler(10, 20, 30.01f));
    EXPECT_NE(q, Quaternion::Euler(10, 20, 31));
    EXPECT_NE(q, Quaternion(-q.x, -q.y, -q.z, -q.w));  // the same turn, but the engine's rule says unequal
    EXPECT_EQ(Quaternion::Normalize(Quaternion(0, 0, 0, 0)), Quaternion::identity);
    EXPECT_THROW(q[4], std::out_of_range);
}

}  // namespace
