/*
 * The longer 2D operations: stepping, reflecting, measuring angles, limiting length and damped
 * following. They keep no state between calls; SmoothDamp has its caller hold the velocity and
 * uses ClampMagnitude to limit its pull.
 */
#include "engine/core/Vector2.h"

#include <stdexcept>

#include "engine/core/Format.h"

namespace engine {

float& Vector2::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        default: throw std::out_of_range("Invalid Vector2 index " + std::to_string(index) + "!");
    }
}

// The cast only lets both overloads share one switch; nothing is written.
float Vector2::operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

Vector2 Vector2::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    float dx = target.x - current.x, dy = target.y - current.y;
    float sqDist = dx * dx + dy * dy;
    // The zero test prevents a division by zero below. A negative maxDistanceDelta skips the
    // landing test and moves away from target.
    if (sqDist == 0.0f || (maxDistanceDelta >= 0.0f && sqDist <= maxDistanceDelta * maxDistanceDelta)) return target;
    // From (0, 0) toward (3, 4) by 2: step is 2 / 5 = 0.4, giving (1.2, 1.6).
    float step = maxDistanceDelta / std::sqrt(sqDist);
    return Vector2(current.x + dx * step, current.y + dy * step);
}

Vector2 Vector2::Reflect(Vector2 direction, Vector2 normal) {
    // Needs a unit normal: (1, -1) off (0, 1) has factor 2 and becomes (1, 1).
    float factor = -2.0f * Dot(normal, direction);
    return Vector2(factor * normal.x + direction.x, factor * normal.y + direction.y);
}

float Vector2::Angle(Vector2 from, Vector2 to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    // Rounding can push the quotient just past 1, where acos returns NaN.
    float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector2::SignedAngle(Vector2 from, Vector2 to) {
    // The sign comes from the 2D cross product: right to up gives 1, so +90.
    return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
}

Vector2 Vector2::ClampMagnitude(Vector2 v, float maxLength) {
    float sqrMag = v.sqrMagnitude();
    if (sqrMag <= maxLength * maxLength) return v;
    float mag = std::sqrt(sqrMag);
    return Vector2(v.x / mag * maxLength, v.y / mag * maxLength);
}

Vector2 Vector2::SmoothDamp(Vector2 current, Vector2 target, Vector2& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates exp(-x): x = 1 gives 1 / 2.715, about 0.368.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vector2 originalTarget = target;
    Vector2 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
    // A clamped change puts a nearer target in place of the real one, which originalTarget keeps
    // for the overshoot test.
    target = current - change;

    Vector2 temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    Vector2 output = target + (change + temp) * decay;

    // Past the target: snap onto it and stop (zero velocity also keeps deltaTime 0 free of NaN).
    if (Dot(originalTarget - current, output - originalTarget) > 0.0f) {
        output = originalTarget;
        currentVelocity = Vector2();
    }
    return output;
}

std::string Vector2::ToString(std::string_view format) const {
    if (format.empty()) format = "F2";
    return "(" + FormatNumber(x, format) + ", " + FormatNumber(y, format) + ")";
}

}  // namespace engine
