#pragma once
// The built-in shapes as triangle meshes, before any scale: each fills the unit size its MeshRenderer
// scales (a box of edge 1, a cylinder and a sphere of diameter 1, a floor tile and a card of side 1),
// centred on the origin. A capsule keeps round ends whatever its proportions, so it is built for the
// ratio of its height to its diameter.
#include <cstdint>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/look/MeshRenderer.h"

namespace engine {

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    // Triangles wound so that (b - a) x (c - a) points outward, by the usual cross product. In the
    // engine's left-handed world that is clockwise seen from outside, which is how the renderer culls.
    std::vector<std::uint32_t> indices;
};

// `capsuleRatio`: height / diameter of a capsule (at least 1); ignored for the other shapes.
MeshData BuildPrimitive(PrimitiveType type, float capsuleRatio = 2.0f);

// How a MeshRenderer's size maps onto its primitive: the capsule ratio to build and the scale to put
// on the built mesh (for a capsule the mesh already has its height, so the scale differs from `size`).
struct PrimitiveFit {
    float capsuleRatio = 2.0f;
    Vector3 scale = Vector3::one;
};
PrimitiveFit FitPrimitive(PrimitiveType type, const Vector3& size);

// Closed shapes can skip their inner faces; floor tiles and cards are seen from both sides.
bool IsClosedPrimitive(PrimitiveType type);

}  // namespace engine
