#pragma once
// A capsule along one local axis. Standing up it leaves a circle on the floor; lying down (or
// tilted) it leaves its true shadow, a rectangle with round ends.
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
    ENGINE_TYPE(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;  // end to end, the round ends included
    int direction = 1;    // the local axis it lies along: 0 = X, 1 = Y, 2 = Z

    Footprint FloorFootprint(const Matrix4x4& localToWorld) const override;
    Bounds WorldBounds(const Matrix4x4& localToWorld) const override;
    void Fields(FieldVisitor& v) override;

private:
    void ShapeParameters(float (&out)[3]) const override;
    struct Segment {
        Vector3 a, b;
        float radius;
    };
    Segment WorldSegment(const Matrix4x4& localToWorld) const;
    mutable bool reportedBadDirection_ = false;
};

}  // namespace engine
