/*
 * The longer 3D operations: projection, angles, length limits and damped following. Projection and
 * angle treat near-zero vectors as special cases before dividing. SmoothDamp advances a velocity
 * owned by the caller, so its results depend on that value being carried from call to call.
 */
#include "engine/core/Vector3.h"

#include <stdexcept>

#include "engine/core/Format.h"

namespace engine {

float& Vector3::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        default: throw std::out_of_range("Invalid Vector3 index " + std::to_string(index) + "!");
    }
}

float Vector3::operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal) {
    float sqrMag = Dot(onNormal, onNormal);
    if (sqrMag < Mathf::Epsilon) return zero;
    // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) onto (2,
    // 0, 0) gives 6 / 4 = 1.5, hence (3, 0, 0).
    return onNormal * (Dot(v, onNormal) / sqrMag);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    float sqrMag = Dot(planeNormal, planeNormal);
    if (sqrMag < Mathf::Epsilon) return v;
    // Subtracts what Project would return; the same input leaves (0, 4, 0).
    return v - planeNormal * (Dot(v, planeNormal) / sqrMag);
}

float Vector3::Angle(const Vector3& from, const Vector3& to) {
    float denominator = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denominator < kEpsilonNormalSqrt) return 0.0f;
    // Keeps rounding from taking the cosine outside acos's domain.
    float cosine = Mathf::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    // From right to up the cross product is (0, 0, 1), so axis forward gives +90 and back gives
    // -90.
    return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
}

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength) {
    float sqrMag = v.sqrMagnitude();
    // Also lets an infinite maxLength through unchanged, as SmoothDamp passes by default.
    if (sqrMag <= maxLength * maxLength) return v;
    float mag = std::sqrt(sqrMag);
    return Vector3(v.x / mag * maxLength, v.y / mag * maxLength, v.z / mag * maxLength);
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& targetIn, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
    // The floor keeps omega finite when smoothTime is zero or negative.
    smoothTime = Mathf::Max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Cheap approximation of exp(-x), accurate for the small steps of a frame.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    Vector3 change = ClampMagnitude(current - targetIn, maxSpeed * smoothTime);
    // From 10 toward 0 with a limit of 5, the spring aims at 5 instead.
    Vector3 target = current - change;

    Vector3 temp = (currentVelocity + omega * change) * deltaTime;
    // temp must be computed before this line, since it needs the old velocity.
    currentVelocity = (currentVelocity - omega * temp) * decay;
    // With omega 2, deltaTime 0.5, no velocity and a change of 10 toward 0, temp is 10 and output
    // about 7.37.
    Vector3 output = target + (change + temp) * decay;

    // Past the target: snap onto it and stop. Zero velocity is what (output - target) / deltaTime
    // gives there, without the NaN it would give at deltaTime 0.
    if (Dot(targetIn - current, output - targetIn) > 0.0f) {
        output = targetIn;
        currentVelocity = zero;
    }
    return output;
}

std::string Vector3::ToString(std::string_view format) const {
    if (format.empty()) format = "F2";
    return "(" + FormatNumber(x, format) + ", " + FormatNumber(y, format) + ", " + FormatNumber(z, format) + ")";
}

}  // namespace engine
