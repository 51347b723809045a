/*
 * Pins the behaviour of Vector2 and Vector3, from equality and directions to movement, damping and
 * text, with one conversion to Vector4. The vector operator== accepts small differences, so
 * EXPECT_EQ on vectors is not an exact comparison; where exactness matters, the components are
 * compared as floats. The damping tests keep position and velocity in local variables and pass
 * them from step to step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Takes its own tolerance for results that settle near a value but not within the limit of
// operator==.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Vector3, EqualityIsWithinOneHundredThousandth) {
    // A difference of 5e-6 passes and 2e-5 fails, in both vector types.
    EXPECT_EQ(Vector3(1, 2, 3), Vector3(1.000005f, 2, 3));
    EXPECT_NE(Vector3(1, 2, 3), Vector3(1.00002f, 2, 3));
    EXPECT_EQ(Vector2(1, 2), Vector2(1, 2.000005f));
    EXPECT_NE(Vector2(1, 2), Vector2(1, 2.00002f));
}

TEST(Vector3, NormalizedIsZeroForTinyVectors) {
    EXPECT_EQ(Vector3(0, 0, 5).normalized(), Vector3::forward);
    EXPECT_EQ(Vector3(3, 4, 0).magnitude(), 5.0f);
    // Such a short vector has no dependable direction, so the result is zero and not a unit
    // vector. Callers must be ready for a normalized() of length 0.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero);
    EXPECT_EQ(Vector2(1e-6f, 0).normalized(), Vector2::zero);
    Vector3 v(0, 3, 4);
    // Changes v in place, while normalized() returns the result: (0, 3, 4) has length 5 and
    // becomes (0, 0.6, 0.8).
    v.Normalize();
    EXPECT_FLOAT_EQ(v.magnitude(), 1.0f);
}

TEST(Vector3, DirectionsAreLeftHandedWithYUp) {
    // With up as +Y and forward as +Z, the usual cross product formula gives +X, which is right.
    // Swapping the operands would give left.
    EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
    EXPECT_EQ(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up);
    EXPECT_EQ(-Vector3::forward, Vector3::back);
}

TEST(Vector3, AnglesAreDegreesAndZeroForZeroVectors) {
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::right, Vector3::forward), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::right, Vector3::left), 180.0f);
    // The angle formula divides by both lengths, so a zero vector needs a result of its own.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::forward), 0.0f);
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f);
    // Around up, positive means clockwise seen from above, and swapping the vectors flips the
    // sign. In the Vector2 case below, positive runs counter-clockwise, from right to up.
    EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::right, Vector3::forward, Vector3::up), -90.0f);
    EXPECT_FLOAT_EQ(Vector2::Angle(Vector2::right, Vector2::up), 90.0f);
    EXPECT_FLOAT_EQ(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f);
}

TEST(Vector3, LerpClampsAndMoveTowardsLandsExactly) {
    EXPECT_EQ(Vector3::Lerp(Vector3::zero, Vector3(10, 0, 0), 2.0f), Vector3(10, 0, 0));
    EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero, Vector3(10, 0, 0), 2.0f), Vector3(20, 0, 0));
    EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, Vector3(0, 0, 10), 3), Vector3(0, 0, 3));
    Vector3 target(1, 2, 3);
    Vector3 landed = Vector3::MoveTowards(Vector3(1, 2, 2.5f), target, 1);
    // The remaining 0.5 is less than the step of 1, so the target itself must come back. The
    // floats are compared one by one because operator== would also accept a near miss.
    EXPECT_TRUE(landed.x == target.x && landed.y == target.y && landed.z == target.z);
    EXPECT_EQ(Vector2::MoveTowards(Vector2::zero, Vector2(0, 10), 4), Vector2(0, 4));
}

TEST(Vector3, ProjectionsAndClamping) {
    // The axis need not have unit length: the dot product 8 divided by the squared length 4 gives
    // 2, and 2 * (0, 2, 0) is (0, 4, 0).
    EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0));
    EXPECT_EQ(Vector3::Project(Vector3(3, 4, 5), Vector3::zero), Vector3::zero);
    EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3::up), Vector3(3, 0, 5));
    // The projection onto a zero normal is zero, so nothing is taken away from the vector.
    EXPECT_EQ(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3::zero), Vector3(3, 4, 5));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 0, 10), 2), Vector3(0, 0, 2));
    // Vectors within the limit keep their length; they are not stretched up to it.
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 1, 0), 2), Vector3(0, 1, 0));
    // The dot product with the normal is -1, so twice the normal is added and only the y part
    // changes sign.
    EXPECT_EQ(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up), Vector3(1, 1, 0));
    EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 2, 2)), Vector3(2, 4, 6));
    EXPECT_EQ(Vector3::Min(Vector3(1, 5, 3), Vector3(2, 4, 6)), Vector3(1, 4, 3));
    EXPECT_EQ(Vector3::Max(Vector3(1, 5, 3), Vector3(2, 4, 6)), Vector3(2, 5, 6));
}

TEST(Vector3, SmoothDampApproachesAlongTheLineWithoutOvershoot) {
    // The start is the origin, so target is also the direction of the whole path. It lies along no
    // single axis, which shows whether the components are damped together.
    Vector3 target(4, 0, -3);
    Vector3 position, velocity;
    float previousDistance = Vector3::Distance(position, target);
    for (int step = 0; step < 100; ++step) {
        position = Vector3::SmoothDamp(position, target, velocity, 0.1f, engine::Mathf::Infinity, 0.02f);
        float distance = Vector3::Distance(position, target);
        // Close to the target rounding can move the position slightly, hence the small allowance.
        ASSERT_LE(distance, previousDistance + 1e-6f) << "step " << step;
        // Never past the target: the way still to go points the same way as at the start.
        ASSERT_GE(Vector3::Dot(target - position, target), -1e-5f) << "step " << step;
        previousDistance = distance;
    }
    ExpectNear(position, target, 1e-4f);
    EXPECT_LT(velocity.magnitude(), 1e-3f);
}

TEST(Vector3, SmoothDampWithZeroFrameTimeKeepsStateFinite) {
    Vector3 velocity;
    // Already at the target with no time passed, a velocity worked out as distance over time would
    // be 0 / 0.
    Vector3 position = Vector3::SmoothDamp(Vector3(1, 1, 1), Vector3(1, 1, 1), velocity, 0.1f, 10.0f, 0.0f);
    EXPECT_EQ(position, Vector3(1, 1, 1));
    EXPECT_TRUE(std::isfinite(velocity.x) && std::isfinite(velocity.y) && std::isfinite(velocity.z));
    Vector2 velocity2;
    // The frame time comes from a default here, so the test asks only for finite numbers and not
    // for a certain position.
    Vector2 position2 = Vector2::SmoothDamp(Vector2(1, 1), Vector2(3, 1), velocity2, 0.1f);  // default frame time
    EXPECT_TRUE(std::isfinite(position2.x) && std::isfinite(velocity2.x));
}

TEST(Vector3, IndexingChecksItsRange) {
    Vector3 v(1, 2, 3);
    // The index operator returns a reference, so writing through it changes z.
    v[2] = 7;
    EXPECT_EQ(v.z, 7);
    EXPECT_EQ(v[0], 1);
    EXPECT_THROW(v[3], std::out_of_range);
    // The index is signed, so values below 0 have to be refused as well as those past the last
    // component.
    EXPECT_THROW(Vector2()[-1], std::out_of_range);
}

TEST(Vector3, ConvertsToAndFromVector2ThroughXAndY) {
    Vector3 v = Vector2(1, 2);
    EXPECT_EQ(v, Vector3(1, 2, 0));
    Vector2 w = Vector3(4, 5, 6);
    EXPECT_EQ(w, Vector2(4, 5));
    // w becomes 0, not 1, so a 4x4 matrix applied to the result would leave out its translation.
    engine::Vector4 h = Vector3(1, 2, 3);
    EXPECT_EQ(h.w, 0.0f);
}

TEST(Vector3, TextFormHasTwoDecimalsByDefault) {
    // 0.125 lies exactly between two results and is rounded away from zero to 0.13, where rounding
    // ties to even would give 0.12.
    EXPECT_EQ(Vector3(1, -2.5f, 0.125f).ToString(), "(1.00, -2.50, 0.13)");
    EXPECT_EQ(Vector2(4.01f, 0).ToString(), "(4.01, 0.00)");
    EXPECT_EQ(Vector3(1, 2, 3).ToString("0"), "(1, 2, 3)");
    EXPECT_EQ((-Vector3::zero).ToString(), "(0.00, 0.00, 0.00)");  // negative zero prints as zero
}

}  // namespace
