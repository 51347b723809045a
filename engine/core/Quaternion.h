#pragma once
// Unit quaternion rotations, left-handed with Y up; angles in the API are degrees.
// Euler angles apply Z first, then X, then Y (roll, pitch, yaw), as the engine does.
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/Mathf.h"
#include "engine/core/Vector3.h"

namespace engine {

// A default-constructed quaternion is the identity rotation (never the unusable all-zero value).
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr float kEpsilon = 0.000001f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    // Throws std::out_of_range for an index outside 0..3.
    float& operator[](int index);
    float operator[](int index) const;

    static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
    static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // Euler angles in degrees, each in [0, 360); X is kept in [0, 90] or [270, 360).
    Vector3 eulerAngles() const;

    // Rotation of angleDegrees about axis (normalised here); identity for a zero axis.
    static Quaternion AngleAxis(float angleDegrees, const Vector3& axis);
    void ToAngleAxis(float& angleDegrees, Vector3& axis) const;
    // Rotation whose forward (Z) is `forward` and whose up (Y) lies in the plane of forward and `upwards`.
    // Zero forward gives identity; upwards parallel to forward gives the shortest turn from Z onto forward.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up);
    // Shortest rotation taking direction `from` onto direction `to`.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

    static float Dot(const Quaternion& a, const Quaternion& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations (0 when equal by the operator == rule).
    static float Angle(const Quaternion& a, const Quaternion& b);
    // Conjugate over squared length: the exact inverse, also for a quaternion that drifted off unit length.
    static Quaternion Inverse(const Quaternion& q) {
        float n = Dot(q, q);
        if (n <= 0.0f) return Quaternion(-q.x, -q.y, -q.z, q.w);
        return Quaternion(-q.x / n, -q.y / n, -q.z / n, q.w / n);
    }
    // Unit length; identity when the length is (nearly) zero.
    static Quaternion Normalize(const Quaternion& q) {
        float mag = std::sqrt(Dot(q, q));
        if (mag < Mathf::Epsilon) return identity;
        return Quaternion(q.x / mag, q.y / mag, q.z / mag, q.w / mag);
    }
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }

    // Normalised linear interpolation along the shorter arc (what the engine calls Lerp); t clamped.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
        float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
        return Normalize(Quaternion(a.x + t * (sign * b.x - a.x), a.y + t * (sign * b.y - a.y),
                                    a.z + t * (sign * b.z - a.z), a.w + t * (sign * b.w - a.w)));
    }
    // Spherical interpolation at constant angular speed along the shorter arc; t clamped.
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns from toward to by at most maxDegreesDelta (a negative delta turns away).
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

    // "(x, y, z, w)" with each component in `format` (default five decimals).
    std::string ToString(std::string_view format = {}) const;
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

// Composition: (a * b) rotates by b first, then by a.
inline Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return Quaternion(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                      a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                      a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

// Rotates the point v by q.
inline Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v' = v + 2w (u x v) + 2 u x (u x v), with u the vector part of q.
    float tx = 2.0f * (q.y * v.z - q.z * v.y);
    float ty = 2.0f * (q.z * v.x - q.x * v.z);
    float tz = 2.0f * (q.x * v.y - q.y * v.x);
    return Vector3(v.x + q.w * tx + (q.y * tz - q.z * ty),
                   v.y + q.w * ty + (q.z * tx - q.x * tz),
                   v.z + q.w * tz + (q.x * ty - q.y * tx));
}

// Equal when they describe (almost) the same rotation with the same sign: Dot > 1 - 1e-6.
inline bool operator==(const Quaternion& a, const Quaternion& b) {
    return Quaternion::Dot(a, b) > 1.0f - Quaternion::kEpsilon;
}
inline bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }

}  // namespace engine
