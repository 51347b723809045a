/*
 * A small value type, passed by copy, with its short arithmetic inline and its longer operations
 * declared for the .cpp. Lengths and distances all build on sqrMagnitude, and Lerp is
 * LerpUnclamped with t clamped. The named constants are declared inside the struct but defined
 * below it, because a constexpr object needs a complete type. Binary operators are free functions,
 * so a scalar can stand on either side.
 */
#pragma once
// 2D vector of floats (x, y). Equality is approximate: within 1e-5 of each other.
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/Mathf.h"

namespace engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    // normalized compares a length with this; equality compares a squared distance with its
    // square.
    static constexpr float kEpsilon = 0.00001f;
    // Angle compares this with the product of both lengths, so it is far smaller than kEpsilon:
    // two vectors of length 1e-6 still get an angle.
    static constexpr float kEpsilonNormalSqrt = 1e-15f;

    // Gives (0, 0) through the member initializers, which normalized relies on for its zero
    // result.
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static const Vector2 zero, one, up, down, left, right, positiveInfinity, negativeInfinity;

    // Throws std::out_of_range for an index other than 0 or 1.
    float& operator[](int index);
    float operator[](int index) const;

    // Enough for comparing lengths, without the square root. Components beyond about 1.8e19
    // overflow to infinity when squared.
    float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Unit vector in the same direction; the zero vector when the length is 1e-5 or less.
    Vector2 normalized() const {
        // (3, 4) has length 5 and becomes (0.6, 0.8).
        float mag = magnitude();
        return mag > kEpsilon ? Vector2(x / mag, y / mag) : Vector2();
    }
    void Normalize() { *this = normalized(); }
    void Set(float newX, float newY) { x = newX; y = newY; }

    Vector2& operator+=(Vector2 b) { x += b.x; y += b.y; return *this; }
    Vector2& operator-=(Vector2 b) { x -= b.x; y -= b.y; return *this; }
    Vector2& operator*=(float d) { x *= d; y *= d; return *this; }
    // The divisor is not checked; callers must keep it from being zero.
    Vector2& operator/=(float d) { x /= d; y /= d; return *this; }

    // Positive when the vectors point broadly the same way, zero at right angles, negative when
    // opposed.
    static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
    // Compare it with a squared radius: within 5 means at most 25.
    static float SqrDistance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).sqrMagnitude(); }
    static Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) {
        // t outside 0 to 1 extrapolates: from 0 to 10, t = 1.5 gives 15.
        return Vector2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t);
    }
    static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    static Vector2 Scale(Vector2 a, Vector2 b) { return Vector2(a.x * b.x, a.y * b.y); }
    // Works per component, so the result may be neither input: (1, 5) and (3, 2) give (1, 2).
    static Vector2 Min(Vector2 a, Vector2 b) { return Vector2(Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)); }
    static Vector2 Max(Vector2 a, Vector2 b) { return Vector2(Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)); }
    // Turned a quarter counter-clockwise.
    static Vector2 Perpendicular(Vector2 v) { return Vector2(-v.y, v.x); }
    static Vector2 Reflect(Vector2 direction, Vector2 normal);
    // Unsigned angle in degrees, 0 when either vector is (nearly) zero.
    static float Angle(Vector2 from, Vector2 to);
    // Angle in degrees, positive counter-clockwise from `from` to `to`.
    static float SignedAngle(Vector2 from, Vector2 to);
    static Vector2 ClampMagnitude(Vector2 v, float maxLength);
    // currentVelocity is read and rewritten, so keep one variable per followed value and pass it
    // back each call. The default deltaTime is evaluated at each call, so it follows the current
    // frame.
    static Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                              float maxSpeed = Mathf::Infinity, float deltaTime = Time::deltaTime);

    // "(x, y)" with each component in `format` (default two decimals).
    std::string ToString(std::string_view format = {}) const;
};

// inline lets every source file that includes this header share one definition.
inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity};

inline Vector2 operator+(Vector2 a, Vector2 b) { return Vector2(a.x + b.x, a.y + b.y); }
inline Vector2 operator-(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y); }
inline Vector2 operator-(Vector2 a) { return Vector2(-a.x, -a.y); }
// Component-wise, as the engine's 2D vectors allow.
inline Vector2 operator*(Vector2 a, Vector2 b) { return Vector2(a.x * b.x, a.y * b.y); }
// Component by component, with no zero check on b.
inline Vector2 operator/(Vector2 a, Vector2 b) { return Vector2(a.x / b.x, a.y / b.y); }
inline Vector2 operator*(Vector2 a, float d) { return Vector2(a.x * d, a.y * d); }
inline Vector2 operator*(float d, Vector2 a) { return Vector2(a.x * d, a.y * d); }
inline Vector2 operator/(Vector2 a, float d) { return Vector2(a.x / d, a.y / d); }
inline bool operator==(Vector2 a, Vector2 b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    // Strictly less, on squares to avoid a root. Equality is not transitive: x values 0, 0.000008
    // and 0.000016 match their neighbours, but the first and last differ.
    return dx * dx + dy * dy < Vector2::kEpsilon * Vector2::kEpsilon;
}
inline bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

}  // namespace engine
