#include "engine/core/Quaternion.h"

#include <stdexcept>

#include "engine/core/Format.h"

namespace engine {
namespace {

// Rotation with the given orthonormal basis as its X, Y and Z axes (the columns of its matrix).
Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
    float m00 = right.x, m10 = right.y, m20 = right.z;
    float m01 = up.x, m11 = up.y, m21 = up.z;
    float m02 = forward.x, m12 = forward.y, m22 = forward.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Divide by the largest of the four candidates so the result stays accurate for any rotation.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = Quaternion((m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s);
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = Quaternion(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = Quaternion((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s);
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = Quaternion((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s);
    }
    return Quaternion::Normalize(q);
}

// Degrees wrapped into [0, 360), with no negative zero.
float Wrap360(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    float result = static_cast<float>(wrapped);
    if (result >= 360.0f || result == 0.0f) return 0.0f;
    return result;
}

}  // namespace

float& Quaternion::operator[](int index) {
    switch (index) {
        case 0: return x;
        case 1: return y;
        case 2: return z;
        case 3: return w;
        default: throw std::out_of_range("Invalid Quaternion index " + std::to_string(index) + "!");
    }
}

float Quaternion::operator[](int index) const { return const_cast<Quaternion&>(*this)[index]; }

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    float hx = xDegrees * Mathf::Deg2Rad * 0.5f;
    float hy = yDegrees * Mathf::Deg2Rad * 0.5f;
    float hz = zDegrees * Mathf::Deg2Rad * 0.5f;
    float sx = std::sin(hx), cx = std::cos(hx);
    float sy = std::sin(hy), cy = std::cos(hy);
    float sz = std::sin(hz), cz = std::cos(hz);
    // Expanded product AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
    return Quaternion(cy * sx * cz + sy * cx * sz,
                      sy * cx * cz - cy * sx * sz,
                      cy * cx * sz - sy * sx * cz,
                      cy * cx * cz + sy * sx * sz);
}

Vector3 Quaternion::eulerAngles() const {
    // Entries of the rotation matrix, scaled so that a quaternion slightly off unit length still works.
    double qx = x, qy = y, qz = z, qw = w;
    double n = qx * qx + qy * qy + qz * qz + qw * qw;
    if (n == 0.0) return Vector3::zero;
    double s = 2.0 / n;
    double m00 = 1.0 - s * (qy * qy + qz * qz);
    double m02 = s * (qx * qz + qw * qy);
    double m10 = s * (qx * qy + qw * qz);
    double m11 = 1.0 - s * (qx * qx + qz * qz);
    double m12 = s * (qy * qz - qw * qx);
    double m20 = s * (qx * qz - qw * qy);
    double m22 = 1.0 - s * (qx * qx + qy * qy);

    constexpr double kRad2Deg = 57.295779513082320876798;
    double sinX = -m12;
    // atan2 with cos(x) = |(m10, m11)| instead of asin(sinX): asin loses accuracy next to +-90 degrees.
    double ex = std::atan2(sinX, std::sqrt(m10 * m10 + m11 * m11));
    double ey, ez;
    if (std::fabs(sinX) < 0.999999) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis, so roll is folded into yaw.
        ey = std::atan2(-m20, m00);
        ez = 0.0;
    }
    return Vector3(Wrap360(ex * kRad2Deg), Wrap360(ey * kRad2Deg), Wrap360(ez * kRad2Deg));
}

Quaternion Quaternion::AngleAxis(float angleDegrees, const Vector3& axis) {
    float mag = axis.magnitude();
    if (mag < 0.000001f) return identity;
    float half = angleDegrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half) / mag;
    return Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(half));
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    float cw = Mathf::Clamp(q.w, -1.0f, 1.0f);
    angleDegrees = 2.0f * std::acos(cw) * Mathf::Rad2Deg;
    float s = std::sqrt(1.0f - cw * cw);
    axis = s < 0.0001f ? Vector3::right : Vector3(q.x / s, q.y / s, q.z / s);
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
    float forwardLength = forward.magnitude();
    if (forwardLength < Vector3::kEpsilon) return identity;
    Vector3 f = forward / forwardLength;
    Vector3 right = Vector3::Cross(upwards, f);
    float rightLength = right.magnitude();
    if (rightLength < Vector3::kEpsilon) return FromToRotation(Vector3::forward, f);
    right /= rightLength;
    return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a == Vector3::zero || b == Vector3::zero) return identity;
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - kEpsilon) return identity;
    if (d <= -1.0f + kEpsilon) {
        // Opposite directions: half a turn about any axis perpendicular to `from`.
        Vector3 axis = Vector3::Cross(Vector3::right, a);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    return Normalize(Quaternion(c.x, c.y, c.z, 1.0f + d));
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float dot = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    return dot > 1.0f - kEpsilon ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    float dot = Dot(a, b);
    Quaternion end = b;
    if (dot < 0.0f) {  // q and -q are the same rotation: take the shorter arc
        dot = -dot;
        end = Quaternion(-b.x, -b.y, -b.z, -b.w);
    }
    float wa, wb;
    if (dot > 0.9995f) {  // nearly the same: sin(theta) would vanish, and linear is exact enough
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(dot);
        float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    return Normalize(Quaternion(a.x * wa + end.x * wb, a.y * wa + end.y * wb, a.z * wa + end.z * wb,
                                a.w * wa + end.w * wb));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

std::string Quaternion::ToString(std::string_view format) const {
    if (format.empty()) format = "F5";
    return "(" + FormatNumber(x, format) + ", " + FormatNumber(y, format) + ", " + FormatNumber(z, format) + ", " +
           FormatNumber(w, format) + ")";
}

}  // namespace engine
