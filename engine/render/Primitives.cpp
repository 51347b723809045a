#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 24;  // around the vertical axis
constexpr int kRings = 12;     // pole to pole of a sphere

class Builder {
public:
    MeshData mesh;

    std::uint32_t Vertex(const Vector3& p, const Vector3& n, float u, float v) {
        mesh.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {u, v}});
        return static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    }
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { mesh.indices.insert(mesh.indices.end(), {a, b, c}); }
    // Corners in counter-clockwise order seen from the side the normal points to.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A face of the unit box: centre c, in-plane axes u and v with u x v = n.
    void BoxFace(const Vector3& n, const Vector3& u, const Vector3& v) {
        const Vector3 c = n * 0.5f;
        const std::uint32_t a = Vertex(c - u * 0.5f - v * 0.5f, n, 0, 0);
        const std::uint32_t b = Vertex(c + u * 0.5f - v * 0.5f, n, 1, 0);
        const std::uint32_t d = Vertex(c + u * 0.5f + v * 0.5f, n, 1, 1);
        const std::uint32_t e = Vertex(c - u * 0.5f + v * 0.5f, n, 0, 1);
        Quad(a, b, d, e);
    }

    // A flat disc facing up (+1) or down (-1) at height y.
    void Disc(float y, float facing) {
        const Vector3 n(0, facing, 0);
        const std::uint32_t centre = Vertex(Vector3(0, y, 0), n, 0.5f, 0.5f);
        std::uint32_t first = 0, previous = 0;
        for (int i = 0; i <= kSegments; ++i) {
            const float a = 2.0f * kPi * static_cast<float>(i) / kSegments;
            const float x = 0.5f * std::cos(a), z = 0.5f * std::sin(a);
            const std::uint32_t current = Vertex(Vector3(x, y, z), n, 0.5f + x, 0.5f + z);
            if (i == 0) first = current;
            else if (facing > 0) Triangle(centre, current, previous);
            else Triangle(centre, previous, current);
            previous = current;
        }
        (void)first;
    }

    // Rings of a surface of revolution around Y: profile points (radius, height) with their normals
    // (radial, vertical), bottom to top.
    void Revolve(const std::vector<std::pair<float, float>>& profile, const std::vector<std::pair<float, float>>& normals) {
        const std::uint32_t base = static_cast<std::uint32_t>(mesh.vertices.size());
        const int rows = static_cast<int>(profile.size());
        for (int r = 0; r < rows; ++r) {
            for (int i = 0; i <= kSegments; ++i) {
                const float a = 2.0f * kPi * static_cast<float>(i) / kSegments;
                const float c = std::cos(a), s = std::sin(a);
                const auto [radius, y] = profile[r];
                const auto [nr, ny] = normals[r];
                Vertex(Vector3(radius * c, y, radius * s), Vector3(nr * c, ny, nr * s).normalized(),
                       static_cast<float>(i) / kSegments, static_cast<float>(r) / std::max(1, rows - 1));
            }
        }
        const std::uint32_t stride = kSegments + 1;
        for (int r = 0; r + 1 < rows; ++r) {
            for (int i = 0; i < kSegments; ++i) {
                const std::uint32_t a = base + r * stride + i, b = a + 1, c = a + stride, d = c + 1;
                // Seen from outside, angle grows clockwise when looking down from +Y, so go a, c, d, b.
                Quad(a, c, d, b);
            }
        }
    }
};

void Sphere(Builder& b) {
    std::vector<std::pair<float, float>> profile, normals;
    for (int r = 0; r <= kRings; ++r) {
        const float phi = -kPi / 2 + kPi * static_cast<float>(r) / kRings;
        profile.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi)});
        normals.push_back({std::cos(phi), std::sin(phi)});
    }
    b.Revolve(profile, normals);
}

void Capsule(Builder& b, float ratio) {
    // Diameter 1, total height `ratio`: two half spheres joined by a straight part.
    const float half = std::max(0.0f, ratio * 0.5f - 0.5f);
    std::vector<std::pair<float, float>> profile, normals;
    const int capRings = kRings / 2;
    for (int r = 0; r <= capRings; ++r) {
        const float phi = -kPi / 2 + (kPi / 2) * static_cast<float>(r) / capRings;
        profile.push_back({0.5f * std::cos(phi), -half + 0.5f * std::sin(phi)});
        normals.push_back({std::cos(phi), std::sin(phi)});
    }
    for (int r = 0; r <= capRings; ++r) {
        const float phi = (kPi / 2) * static_cast<float>(r) / capRings;
        profile.push_back({0.5f * std::cos(phi), half + 0.5f * std::sin(phi)});
        normals.push_back({std::cos(phi), std::sin(phi)});
    }
    b.Revolve(profile, normals);
}

}  // namespace

MeshData BuildPrimitive(PrimitiveType type, float capsuleRatio) {
    Builder b;
    switch (type) {
        case PrimitiveType::Box:
            b.BoxFace(Vector3::right, Vector3::back, Vector3::up);
            b.BoxFace(Vector3::left, Vector3::forward, Vector3::up);
            b.BoxFace(Vector3::up, Vector3::right, Vector3::back);
            b.BoxFace(Vector3::down, Vector3::right, Vector3::forward);
            b.BoxFace(Vector3::forward, Vector3::right, Vector3::up);
            b.BoxFace(Vector3::back, Vector3::left, Vector3::up);
            break;
        case PrimitiveType::Cylinder:
            b.Revolve({{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1.0f, 0.0f}, {1.0f, 0.0f}});
            b.Disc(0.5f, 1.0f);
            b.Disc(-0.5f, -1.0f);
            break;
        case PrimitiveType::Capsule:
            Capsule(b, std::max(1.0f, capsuleRatio));
            break;
        case PrimitiveType::Sphere:
            Sphere(b);
            break;
        case PrimitiveType::Plane:
            b.BoxFace(Vector3::up, Vector3::right, Vector3::back);
            // BoxFace sits at half the normal; a floor tile lies at y = 0.
            for (MeshVertex& v : b.mesh.vertices) v.position[1] = 0.0f;
            break;
        case PrimitiveType::Quad:
            b.BoxFace(Vector3::back, Vector3::left, Vector3::up);
            for (MeshVertex& v : b.mesh.vertices) v.position[2] = 0.0f;
            break;
    }
    return std::move(b.mesh);
}

PrimitiveFit FitPrimitive(PrimitiveType type, const Vector3& size) {
    PrimitiveFit fit;
    fit.scale = size;
    // Flat shapes have no thickness to scale: a tile is size.x by size.z, a card size.x by size.y.
    if (type == PrimitiveType::Plane) fit.scale.y = 1.0f;
    if (type == PrimitiveType::Quad) fit.scale.z = 1.0f;
    if (type == PrimitiveType::Capsule) {
        const float diameter = std::fabs(size.x);
        if (diameter > 1e-6f) {
            // Round to a few ratios, so that a scene of capsules shares a handful of meshes.
            fit.capsuleRatio = std::max(1.0f, std::round(std::fabs(size.y) / diameter * 20.0f) / 20.0f);
            fit.scale = Vector3(size.x, size.y / fit.capsuleRatio, size.z);
        } else {
            fit.capsuleRatio = 1.0f;
        }
    }
    return fit;
}

bool IsClosedPrimitive(PrimitiveType type) { return type != PrimitiveType::Plane && type != PrimitiveType::Quad; }

}  // namespace engine
