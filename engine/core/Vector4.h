/*
 * Does componentwise arithmetic on four floats, with lengths, interpolation and tolerant
 * comparison built on it. Multiplication by a scalar on the left forwards to the one on the right,
 * and Lerp clamps before handing over to LerpUnclamped. Both conversions to and from Vector3 are
 * implicit, so a Vector4 can lose its w in a call without a cast.
 */
#pragma once
// 4-component vector of floats: matrix columns, homogeneous points, shader parameters.
#include <cmath>

#include "engine/core/Vector3.h"

namespace engine {

struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    // With three arguments w stays 0, which a matrix treats as a direction; a point that must be
    // translated needs an explicit 1.
    constexpr Vector4(float x_, float y_, float z_, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
    // As the engine converts: a 3D vector gets w = 0, and back it drops w.
    constexpr Vector4(const Vector3& v) : x(v.x), y(v.y), z(v.z), w(0.0f) {}
    constexpr operator Vector3() const { return Vector3(x, y, z); }

    static const Vector4 zero, one;

    float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }

    static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Values of t outside 0 to 1 extrapolate: from 2 to 6, t = 1.5 gives 8, where Lerp stops at 6.
    static Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return Vector4(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t);
    }
    static Vector4 Lerp(const Vector4& a, const Vector4& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
};

// Defined after the struct because Vector4 is still incomplete inside its own body.
inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

inline Vector4 operator+(const Vector4& a, const Vector4& b) { return Vector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline Vector4 operator-(const Vector4& a, const Vector4& b) { return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline Vector4 operator-(const Vector4& a) { return Vector4(-a.x, -a.y, -a.z, -a.w); }
inline Vector4 operator*(const Vector4& a, float d) { return Vector4(a.x * d, a.y * d, a.z * d, a.w * d); }
inline Vector4 operator*(float d, const Vector4& a) { return a * d; }
inline Vector4 operator/(const Vector4& a, float d) { return Vector4(a.x / d, a.y / d, a.z / d, a.w / d); }
// Approximate, like the other vectors: within 1e-5 of each other.
inline bool operator==(const Vector4& a, const Vector4& b) { return (a - b).sqrMagnitude() < 9.99999944e-11f; }
// A NaN component makes a vector unequal even to itself.
inline bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }

}  // namespace engine
