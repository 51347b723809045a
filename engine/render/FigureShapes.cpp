#include "engine/render/FigureShapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Builds shapes from six-sided blocks; each block takes the colour of one palette cell.
class BlockBuilder {
public:
    MeshData mesh;

    // A block from its eight corners, corner i at the x, y, z signs of its bits 0, 1, 2 (set: +).
    void Block(const Vector3 (&c)[8], PaletteCell cell) {
        // Each face's corners in the order (-u -v), (+u -v), (+u +v), (-u +v) of the unit box faces,
        // so that (b - a) x (d - a) points outward and the faces wind as the primitives do.
        static const int kFaces[6][4] = {
            {5, 1, 3, 7},  // +X
            {0, 4, 6, 2},  // -X
            {6, 7, 3, 2},  // +Y
            {0, 1, 5, 4},  // -Y
            {4, 5, 7, 6},  // +Z
            {1, 0, 2, 3},  // -Z
        };
        const float u = (static_cast<float>(cell) + 0.5f) / kPaletteCells;
        for (const auto& face : kFaces) {
            const Vector3 a = c[face[0]], b = c[face[1]], d = c[face[3]];
            Vector3 n = Vector3::Cross(b - a, d - a);
            if (n.magnitude() < 1e-9f) n = Vector3::Cross(c[face[2]] - b, a - b);
            n = n.magnitude() < 1e-9f ? Vector3::up : n.normalized();
            const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
            for (int k = 0; k < 4; ++k) {
                const Vector3 p = c[face[k]];
                mesh.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {u, 0.5f}});
            }
            mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }

    // A block whose bottom (y0) and top (y1) are rectangles of half sizes (bx, bz) and (tx, tz), both
    // centred on (x, z), the top shifted by (sx, sz).
    void Taper(float x, float z, float y0, float y1, float bx, float bz, float tx, float tz, PaletteCell cell,
               float sx = 0.0f, float sz = 0.0f) {
        Vector3 c[8];
        for (int i = 0; i < 8; ++i) {
            const bool top = i & 2;
            const float hx = top ? tx : bx, hz = top ? tz : bz;
            c[i] = Vector3(x + (i & 1 ? hx : -hx) + (top ? sx : 0.0f), top ? y1 : y0, z + (i & 4 ? hz : -hz) + (top ? sz : 0.0f));
        }
        Block(c, cell);
    }
    // An upright box between two corners.
    void Box(const Vector3& lo, const Vector3& hi, PaletteCell cell) {
        const float hx = (hi.x - lo.x) * 0.5f, hz = (hi.z - lo.z) * 0.5f;
        Taper((lo.x + hi.x) * 0.5f, (lo.z + hi.z) * 0.5f, lo.y, hi.y, hx, hz, hx, hz, cell);
    }
};

void Torso(BlockBuilder& b, bool long_) {
    using P = PaletteCell;
    b.Taper(0, 0, 0.70f, 0.88f, 0.17f, 0.12f, 0.17f, 0.12f, P::Legs);   // hips
    b.Taper(0, 0, 0.86f, 1.34f, 0.17f, 0.12f, 0.22f, 0.13f, P::Top);    // chest, wider at the shoulders
    b.Taper(0, 0.125f, 1.16f, 1.34f, 0.01f, 0.012f, 0.08f, 0.012f, P::Accent);  // the neckline
    if (long_) b.Taper(0, 0, 0.40f, 0.90f, 0.23f, 0.16f, 0.18f, 0.13f, P::Top);  // coat or gown to the knees
    b.Box(Vector3(-0.06f, 1.32f, -0.06f), Vector3(0.06f, 1.41f, 0.06f), P::Skin);  // neck
    b.Taper(0, 0, 1.38f, 1.72f, 0.14f, 0.14f, 0.165f, 0.16f, P::Skin);  // head, narrower at the jaw
    b.Box(Vector3(-0.178f, 1.60f, -0.18f), Vector3(0.178f, 1.765f, 0.17f), P::Hair);  // hair on top
    b.Box(Vector3(-0.178f, 1.42f, -0.18f), Vector3(0.178f, 1.61f, -0.07f), P::Hair);  // and at the back
    for (float side : {-1.0f, 1.0f}) {
        b.Box(Vector3(side * 0.07f - 0.022f, 1.52f, 0.155f), Vector3(side * 0.07f + 0.022f, 1.585f, 0.172f), P::Dark);  // eyes
    }
    b.Box(Vector3(-0.018f, 1.47f, 0.15f), Vector3(0.018f, 1.53f, 0.19f), P::Skin);  // nose
}

void Arm(BlockBuilder& b) {
    using P = PaletteCell;
    b.Taper(0, 0, -0.50f, 0.0f, 0.05f, 0.05f, 0.065f, 0.065f, P::Sleeve);
    b.Box(Vector3(-0.045f, -0.61f, -0.045f), Vector3(0.045f, -0.49f, 0.045f), P::Skin);
}

void Leg(BlockBuilder& b) {
    using P = PaletteCell;
    b.Taper(0, 0, -0.70f, 0.0f, 0.065f, 0.07f, 0.08f, 0.085f, P::Legs);
    b.Box(Vector3(-0.075f, -0.78f, -0.09f), Vector3(0.075f, -0.69f, 0.15f), P::Shoes);
}

void Spikes(BlockBuilder& b) {
    const float tips[5][2] = {{0.0f, 0.0f}, {-0.12f, 0.05f}, {0.12f, 0.05f}, {-0.07f, -0.11f}, {0.08f, -0.1f}};
    for (const auto& t : tips)
        b.Taper(t[0] * 0.6f, t[1] * 0.6f, 1.70f, 1.93f, 0.05f, 0.05f, 0.008f, 0.008f, PaletteCell::Hair, t[0], t[1]);
}

}  // namespace

MeshData BuildFigureShape(FigureShape shape) {
    BlockBuilder b;
    switch (shape) {
        case FigureShape::Torso: Torso(b, false); break;
        case FigureShape::LongTorso: Torso(b, true); break;
        case FigureShape::Arm: Arm(b); break;
        case FigureShape::Leg: Leg(b); break;
        case FigureShape::Spikes: Spikes(b); break;
        case FigureShape::Count: break;
    }
    // Into the unit box, as the primitives are.
    const ShapeBox box = FigureShapeBox(shape);
    // Normals go the inverse way, so that the model's scale turns them back into those of the metres.
    const float centre[3] = {box.centre.x, box.centre.y, box.centre.z}, size[3] = {box.size.x, box.size.y, box.size.z};
    for (MeshVertex& v : b.mesh.vertices) {
        Vector3 n;
        for (int k = 0; k < 3; ++k) v.position[k] = (v.position[k] - centre[k]) / size[k];
        n = Vector3(v.normal[0] * size[0], v.normal[1] * size[1], v.normal[2] * size[2]).normalized();
        v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
    }
    return std::move(b.mesh);
}

ShapeBox FigureShapeBox(FigureShape shape) {
    // Measured from the blocks above; rebuilding is cheap but these are asked for every frame.
    static const auto boxes = [] {
        std::array<ShapeBox, static_cast<size_t>(FigureShape::Count)> out{};
        for (int s = 0; s < static_cast<int>(FigureShape::Count); ++s) {
            BlockBuilder b;
            switch (static_cast<FigureShape>(s)) {
                case FigureShape::Torso: Torso(b, false); break;
                case FigureShape::LongTorso: Torso(b, true); break;
                case FigureShape::Arm: Arm(b); break;
                case FigureShape::Leg: Leg(b); break;
                case FigureShape::Spikes: Spikes(b); break;
                case FigureShape::Count: break;
            }
            Vector3 lo = Vector3::positiveInfinity, hi = Vector3::negativeInfinity;
            for (const MeshVertex& v : b.mesh.vertices) {
                const Vector3 p(v.position[0], v.position[1], v.position[2]);
                lo = Vector3::Min(lo, p);
                hi = Vector3::Max(hi, p);
            }
            out[static_cast<size_t>(s)] = {(lo + hi) * 0.5f, hi - lo};
        }
        return out;
    }();
    return boxes[static_cast<size_t>(shape)];
}

MeshData BuildShape(int shape) { return BuildFigureShape(static_cast<FigureShape>(shape)); }

std::string PaletteTexture(const Color (&cells)[kPaletteCells]) {
    std::string name = "Builtin/Palette/";
    for (int i = 0; i < kPaletteCells; ++i) {
        char hex[8];
        auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", byte(cells[i].r), byte(cells[i].g), byte(cells[i].b));
        if (i) name += '-';
        name += hex;
    }
    return name;
}

}  // namespace engine
