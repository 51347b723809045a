#pragma once
// A renderer drawing one built-in shape, `size` big, centred at `center` in its object's local space.
#include "engine/core/Vector3.h"
#include "engine/look/Renderer.h"

namespace engine {

// Box: size is the three edge lengths. Cylinder and Capsule stand on Y: size.x and size.z are the
// diameters, size.y the height. Sphere: size gives the three diameters. Plane: a floor tile of
// size.x by size.z, facing up. Quad: a card of size.x by size.y, facing -Z (toward a camera behind it).
enum class PrimitiveType { Box = 0, Cylinder = 1, Capsule = 2, Sphere = 3, Plane = 4, Quad = 5 };

class MeshRenderer : public Renderer {
    ENGINE_TYPE(MeshRenderer)
public:
    PrimitiveType primitive = PrimitiveType::Box;
    Vector3 size = Vector3::one;
    Vector3 center;

    void Fields(FieldVisitor& v) override;
};

// The particle system's drawing part: the material its particles are drawn with.
class ParticleSystemRenderer final : public Renderer {
    ENGINE_TYPE(ParticleSystemRenderer)
};

}  // namespace engine
