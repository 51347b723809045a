/*
 * Reduces a capsule to a world-space segment between the centres of its round ends plus one
 * radius, from which both the floor outline and the bounds follow.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/FieldRanges.h"
#include "engine/scene/GameObject.h"

namespace engine {

void CapsuleCollider::ShapeParameters(float (&out)[3]) const {
    out[0] = radius;
    out[1] = height;
    out[2] = static_cast<float>(direction);
}

void CapsuleCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("radius", radius, kWorldRange);
    v("height", height, kWorldRange);
    v("direction", direction);
}

CapsuleCollider::Segment CapsuleCollider::WorldSegment(const Matrix4x4& m) const {
    int axis = direction;
    if (axis < 0 || axis > 2) {
        // Logged once per collider, since this runs on each query; the field itself keeps its bad
        // value.
        if (!reportedBadDirection_) {
            reportedBadDirection_ = true;
            Debug::LogError("CapsuleCollider on '" + (gameObject() ? gameObject()->name : std::string("?")) +
                            "': direction " + std::to_string(direction) +
                            " is not an axis (0 = X, 1 = Y, 2 = Z); using Y.");
        }
        axis = 1;
    }
    // The transformed axes carry the scale in their lengths and the turn in their directions.
    Vector3 columns[3] = {m.MultiplyVector(Vector3::right), m.MultiplyVector(Vector3::up),
                          m.MultiplyVector(Vector3::forward)};
    const float along = columns[axis].magnitude();
    // The modulo picks the other two axes: for Y these are Z and X. The larger scale wins, so the
    // cross-section stays round under uneven scaling.
    const float across = std::max(columns[(axis + 1) % 3].magnitude(), columns[(axis + 2) % 3].magnitude());
    const float r = std::fabs(radius) * across;
    // At unit scale, height 2 and radius 0.5 give 1 - 0.5 = 0.5. A height below two radii gives 0,
    // leaving a sphere.
    const float halfCore = std::max(std::fabs(height) * along * 0.5f - r, 0.0f);
    // An axis scaled to nearly nothing has no usable direction to divide out.
    const Vector3 unit = along > 1e-8f ? columns[axis] / along : Vector3::up;
    const Vector3 c = m.MultiplyPoint3x4(center);
    return {c + unit * halfCore, c - unit * halfCore, r};
}

Footprint CapsuleCollider::FloorFootprint(const Matrix4x4& localToWorld) const {
    const Segment s = WorldSegment(localToWorld);
    Footprint out;
    AddFloorStadium(out, ProjectToFloor(s.a), ProjectToFloor(s.b), s.radius);
    return out;
}

Bounds CapsuleCollider::WorldBounds(const Matrix4x4& localToWorld) const {
    const Segment s = WorldSegment(localToWorld);
    const Vector3 r(s.radius, s.radius, s.radius);
    return Bounds::FromMinMax(Vector3::Min(s.a, s.b) - r, Vector3::Max(s.a, s.b) + r);
}

}  // namespace engine
