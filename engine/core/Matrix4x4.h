#pragma once
// 4x4 float matrix, stored column-major so that data() can be handed to OpenGL as is.
// Element (row, col) is m[col * 4 + row]; points are columns, so M * p transforms p.
#include <string>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/core/Vector4.h"

namespace engine {

struct Matrix4x4 {
    float m[16] = {};  // a default matrix is all zeros, as in the engine; start from identity to build one

    static const Matrix4x4 zero, identity;

    float& operator()(int row, int col) { return m[col * 4 + row]; }
    float operator()(int row, int col) const { return m[col * 4 + row]; }
    // Column-major index 0..15, as the engine indexes matrices; throws std::out_of_range otherwise.
    float& operator[](int index);
    float operator[](int index) const;
    const float* data() const { return m; }
    float* data() { return m; }

    Vector4 GetColumn(int index) const;
    Vector4 GetRow(int index) const;
    void SetColumn(int index, const Vector4& column);
    void SetRow(int index, const Vector4& row);
    Vector3 GetPosition() const { return Vector3(m[12], m[13], m[14]); }
    // The rotation part, for matrices built from a rotation and a positive scale.
    Quaternion rotation() const;
    // Lengths of the three axis columns (a negative scale comes back positive).
    Vector3 lossyScale() const;
    bool isIdentity() const;

    // Full projective transform: divides by the resulting w.
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform of a point (rotation, scale and translation; no projection).
    Vector3 MultiplyPoint3x4(const Vector3& p) const {
        return Vector3(m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                       m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                       m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]);
    }
    // Direction transform: no translation.
    Vector3 MultiplyVector(const Vector3& v) const {
        return Vector3(m[0] * v.x + m[4] * v.y + m[8] * v.z,
                       m[1] * v.x + m[5] * v.y + m[9] * v.z,
                       m[2] * v.x + m[6] * v.y + m[10] * v.z);
    }

    Matrix4x4 transpose() const;
    float determinant() const;
    // The zero matrix when this one cannot be inverted.
    Matrix4x4 inverse() const;

    static Matrix4x4 Translate(const Vector3& position);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);
    // Translation * rotation * scale: the object-to-world matrix of a transform.
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    // OpenGL-style projection (camera looks down -Z, depth maps to [-1, 1]); fov is vertical, in degrees.
    static Matrix4x4 Perspective(float fovDegrees, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
    // Object-to-world matrix of something at `from` whose forward (Z) points at `to`.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up = Vector3::up);

    // Four rows of tab-separated components, five decimals each.
    std::string ToString() const;
};

inline constexpr Matrix4x4 Matrix4x4::zero{};
inline constexpr Matrix4x4 Matrix4x4::identity{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
Vector4 operator*(const Matrix4x4& a, const Vector4& v);
bool operator==(const Matrix4x4& a, const Matrix4x4& b);  // exact, element by element
inline bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }

}  // namespace engine
