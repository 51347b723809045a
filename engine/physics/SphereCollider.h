#pragma once
// A sphere; on the floor, a circle. Its radius grows with the largest of the object's scales.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
    ENGINE_TYPE(SphereCollider)
public:
    float radius = 0.5f;

    Footprint FloorFootprint(const Matrix4x4& localToWorld) const override;
    Bounds WorldBounds(const Matrix4x4& localToWorld) const override;
    void Fields(FieldVisitor& v) override;

private:
    void ShapeParameters(float (&out)[3]) const override;
};

}  // namespace engine
