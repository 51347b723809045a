/*
 * Turns a centre and radius under an object's matrix into a circle on the floor and a box for the
 * world bounds, both sized by the same world radius helper.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/FieldRanges.h"

namespace engine {

namespace {
float WorldRadius(const Matrix4x4& m, float radius) {
    const Vector3 scale = m.lossyScale();
    // A radius of -0.5 under scales 1, 2 and 3 gives 1.5.
    return std::fabs(radius) * std::max({scale.x, scale.y, scale.z});
}
}  // namespace

void SphereCollider::ShapeParameters(float (&out)[3]) const {
    out[0] = radius;
    out[1] = out[2] = 0.0f;
}

void SphereCollider::Fields(FieldVisitor& v) {
    Collider::Fields(v);
    v("radius", radius, kWorldRange);
}

Footprint SphereCollider::FloorFootprint(const Matrix4x4& localToWorld) const {
    Footprint out;
    // A zero radius still yields a circle of kFloorMinHalfExtent; WorldBounds applies no such
    // minimum.
    out.circles.push_back({ProjectToFloor(localToWorld.MultiplyPoint3x4(center)),
                           std::max(WorldRadius(localToWorld, radius), kFloorMinHalfExtent)});
    return out;
}

Bounds SphereCollider::WorldBounds(const Matrix4x4& localToWorld) const {
    const float r = WorldRadius(localToWorld, radius);
    return Bounds(localToWorld.MultiplyPoint3x4(center), Vector3(2 * r, 2 * r, 2 * r));
}

}  // namespace engine
