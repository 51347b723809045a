/*
 * Places the eight corners of a local box in the world and derives both the floor outline and the
 * axis-aligned bounds from them, so a change to the corner routine affects both.
 */
#include "engine/physics/BoxCollider.h"

#include <array>
#include <cmath>

#include "engine/scene/FieldRanges.h"

namespace engine {

namespace {
std::array<Vector3, 8> WorldCorners(const Matrix4x4& m, const Vector3& center, const Vector3& size) {
    // A negative size describes the same box as a positive one.
    const Vector3 h(std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f);
    std::array<Vector3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the sides on x, y and z: i = 5 is binary 101, so +x, -y, +z.
        const Vector3 local(center.x + ((i & 1) ? h.x : -h.x), center.y + ((i & 2) ? h.y : -h.y),
                            center.z + ((i & 4) ? h.z : -h.z));
        corners[static_cast<size_t>(i)] = m.MultiplyPoint3x4(local);
    }
    return corners;
}
}  // namespace

void BoxCollider::ShapeParameters(float (&out)[3]) const {
    out[0] = size.x;
    out[1] = size.y;
    out[2] = size.z;
}

void BoxCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("size", size, kWorldRange);
}

Footprint BoxCollider::FloorFootprint(const Matrix4x4& localToWorld) const {
    std::vector<Vector2> shadow;
    for (const Vector3& corner : WorldCorners(localToWorld, center, size)) shadow.push_back(ProjectToFloor(corner));
    Footprint out;
    out.polygons.push_back(FloorHull(shadow));
    return out;
}

Bounds BoxCollider::WorldBounds(const Matrix4x4& localToWorld) const {
    const auto corners = WorldCorners(localToWorld, center, size);
    // Starting from a real corner keeps the origin out of the bounds.
    Vector3 lo = corners[0], hi = corners[0];
    for (const Vector3& c : corners) {
        lo = Vector3::Min(lo, c);
        hi = Vector3::Max(hi, c);
    }
    return Bounds::FromMinMax(lo, hi);
}

}  // namespace engine
