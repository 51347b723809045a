/*
 * Evaluates Bezier curves by repeated linear blending: points are blended in pairs until one is
 * left, and the cubic form builds on two quadratic ones.
 */
#include "game/player/CustomLerp.h"

#include "engine/core/Mathf.h"

namespace game {

using engine::Vector3;

Vector3 CustomLerp::QuadraticLerp(const Vector3& a, const Vector3& b, const Vector3& c, float t) {
    const float u = engine::Mathf::Clamp01(t);
    const Vector3 p = a + (b - a) * u;
    const Vector3 q = b + (c - b) * u;
    // At t = 0.5 this gives a/4 + b/2 + c/4, so the control point pulls the curve without lying on
    // it.
    return p + (q - p) * u;
}

Vector3 CustomLerp::CubicLerp(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float t) {
    const Vector3 p = QuadraticLerp(a, b, c, t);
    const Vector3 q = QuadraticLerp(b, c, d, t);
    const float u = engine::Mathf::Clamp01(t);
    return p + (q - p) * u;
}

Vector3 CustomLerp::GetMidPoint(const Vector3& a, const Vector3& b, float yOffset) {
    return Vector3((a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f + yOffset, (a.z + b.z) / 2.0f);
}

}  // namespace game
