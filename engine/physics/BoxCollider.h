#pragma once
// A box. On the floor it is the shadow of the box as placed: an oriented rectangle for an upright
// box (from the object's turn about Y and its scale), the exact outline for a tilted one.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
    ENGINE_TYPE(BoxCollider)
public:
    Vector3 size = Vector3::one;  // local, before the object's scale

    Footprint FloorFootprint(const Matrix4x4& localToWorld) const override;
    Bounds WorldBounds(const Matrix4x4& localToWorld) const override;
    void Fields(FieldVisitor& v) override;

private:
    void ShapeParameters(float (&out)[3]) const override;
};

}  // namespace engine
