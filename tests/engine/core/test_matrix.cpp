/*
 * Checks Matrix4x4 against arithmetic done another way: transforms against scaling, rotating and
 * translating by hand, projections against points whose clip coordinates are known. Computed
 * vectors are compared with a tolerance, while storage layout and special results are compared
 * with EXPECT_EQ.
 */
#include <gtest/gtest.h>

#include "engine/core/Matrix4x4.h"

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;
using engine::Vector4;

namespace {

// Each failure prints the whole vector, so one wrong component is seen together with the other
// two.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual.ToString("F5");
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual.ToString("F5");
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual.ToString("F5");
}

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
    Vector3 position(1, 2, 3);
    Quaternion rotation = Quaternion::Euler(10, 70, -20);
    Vector3 scale(2, 3, 0.5f);
    Matrix4x4 m = Matrix4x4::TRS(position, rotation, scale);
    Vector3 p(0.5f, -1, 4);
    ExpectNear(m.MultiplyPoint3x4(p), position + rotation * Vector3::Scale(scale, p));
    // MultiplyPoint also divides by w, which stays 1 for a matrix without perspective, so both
    // calls must agree. MultiplyVector leaves the translation out.
    ExpectNear(m.MultiplyPoint(p), m.MultiplyPoint3x4(p));
    ExpectNear(m.MultiplyVector(p), rotation * Vector3::Scale(scale, p));
    ExpectNear(m.GetPosition(), position);
    ExpectNear(m.lossyScale(), scale);
    // The rotation read back may have either sign, as q and -q are the same turn, so only the size
    // of the dot product counts.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(m.rotation(), rotation)), 1.0f, 1e-5f);
}

TEST(Matrix4x4, StorageIsColumnMajor) {
    Matrix4x4 m = Matrix4x4::Translate(Vector3(5, 6, 7));
    // Element (row, column) sits at row + 4 * column, so the translation in column 3 fills 12 to
    // 14 and m(0, 3) is the same element as data()[12].
    EXPECT_EQ(m.data()[12], 5);
    EXPECT_EQ(m.data()[13], 6);
    EXPECT_EQ(m.data()[14], 7);
    EXPECT_EQ(m(0, 3), 5);
    EXPECT_EQ(m.GetColumn(3), Vector4(5, 6, 7, 1));
    EXPECT_EQ(m.GetRow(0), Vector4(1, 0, 0, 5));
    EXPECT_THROW(m[16], std::out_of_range);
}

TEST(Matrix4x4, InverseUndoesAndProductComposes) {
    Matrix4x4 a = Matrix4x4::TRS(Vector3(3, -1, 2), Quaternion::Euler(30, 45, 60), Vector3(1, 2, 3));
    Matrix4x4 b = Matrix4x4::TRS(Vector3(0, 5, 0), Quaternion::Euler(0, 90, 0), Vector3::one);
    Vector3 p(1, 2, 3);
    ExpectNear(a.inverse().MultiplyPoint(a.MultiplyPoint(p)), p);
    // The right-hand factor acts on the point first.
    ExpectNear((a * b).MultiplyPoint(p), a.MultiplyPoint(b.MultiplyPoint(p)));
    Matrix4x4 product = a * a.inverse();
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], Matrix4x4::identity.m[i], 1e-5f) << i;
    EXPECT_NEAR(Matrix4x4::Scale(Vector3(2, 3, 4)).determinant(), 24.0f, 1e-5f);
    // A zero scale on one axis makes the determinant 0, so there is no inverse; the zero matrix is
    // returned in its place.
    EXPECT_EQ(Matrix4x4::Scale(Vector3(1, 0, 1)).inverse(), Matrix4x4::zero);
    EXPECT_TRUE(Matrix4x4::identity.isIdentity());
}

TEST(Matrix4x4, PerspectiveMapsNearAndFarToTheClipRange) {
    Matrix4x4 projection = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000);
    // The camera looks down -Z in its own space.
    EXPECT_NEAR(projection.MultiplyPoint(Vector3(0, 0, -0.3f)).z, -1.0f, 1e-4f);
    // The divide by w brings the far plane to 1 and the near plane to -1, the OpenGL depth range.
    EXPECT_NEAR(projection.MultiplyPoint(Vector3(0, 0, -1000)).z, 1.0f, 1e-4f);
    // A point on the top edge of the vertical field of view lands at y = 1.
    float height = std::tan(30.0f * engine::Mathf::Deg2Rad) * 10.0f;
    EXPECT_NEAR(projection.MultiplyPoint(Vector3(0, height, -10)).y, 1.0f, 1e-4f);
    // The half height at depth 10 is about 5.77, and the aspect ratio widens it to about 10.26,
    // the right edge of the view.
    EXPECT_NEAR(projection.MultiplyPoint(Vector3(height * 16.0f / 9.0f, 0, -10)).x, 1.0f, 1e-4f);

    Matrix4x4 ortho = Matrix4x4::Ortho(-2, 2, -1, 1, 0.1f, 10);
    ExpectNear(ortho.MultiplyPoint(Vector3(2, -1, -10)), Vector3(1, -1, 1));
}

TEST(Matrix4x4, LookAtPlacesTheForwardAxisOnTheTarget) {
    Matrix4x4 m = Matrix4x4::LookAt(Vector3(0, 10, -10), Vector3::zero);
    ExpectNear(m.GetPosition(), Vector3(0, 10, -10));
    // The way from (0, 10, -10) to the origin is (0, -10, 10). Local +Z points along it, unlike
    // the -Z view direction of the projection.
    ExpectNear(m.MultiplyVector(Vector3::forward), Vector3(0, -1, 1).normalized());
    // A level right axis means the matrix adds no roll.
    EXPECT_NEAR(m.MultiplyVector(Vector3::right).y, 0.0f, 1e-6f);
}

}  // namespace
