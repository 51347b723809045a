#include "engine/render/FloorCuts.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kOverlap = 0.01f;    // world units each piece reaches into what was left out
constexpr float kLevel = 1e-4f;      // tiles closer in height than this lie on one level
constexpr float kWorthCutting = 0.01f;  // a cut hiding less of a tile than this share is not made
constexpr size_t kMostPieces = 256;  // a tile that would break into more is drawn whole

// A rectangle in the X-Z plane (world space, or a tile's own space).
struct Area {
    float x0, z0, x1, z1;
    bool empty() const { return x0 >= x1 || z0 >= z1; }
    float size() const { return empty() ? 0.0f : (x1 - x0) * (z1 - z0); }
};

Area Overlap(const Area& a, const Area& b) {
    return {std::max(a.x0, b.x0), std::max(a.z0, b.z0), std::min(a.x1, b.x1), std::min(a.z1, b.z1)};
}

// A floor tile as the cutting sees it: the unit square of its own space (x and z from -0.5 to 0.5)
// placed level in the world with its edges along X and Z, possibly turned a quarter or mirrored.
struct Tile {
    bool aligned = false;
    bool solid = false;  // hides what lies under it: plain colour, fully opaque
    float y = 0.0f;
    Area world{};
    Vector3 centre, ax, az;  // where its own origin and axes x and z go in the world
    bool turned = false;     // its own x runs along world Z

    // A world rectangle in the tile's own space.
    Area ToOwn(const Area& w) const {
        const float ux = turned ? ax.z : ax.x, uz = turned ? az.x : az.z;
        const float a = turned ? (w.z0 - centre.z) / ux : (w.x0 - centre.x) / ux;
        const float b = turned ? (w.z1 - centre.z) / ux : (w.x1 - centre.x) / ux;
        const float c = turned ? (w.x0 - centre.x) / uz : (w.z0 - centre.z) / uz;
        const float d = turned ? (w.x1 - centre.x) / uz : (w.z1 - centre.z) / uz;
        return {std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
    }
};

Tile Describe(const MeshItem& item) {
    Tile t;
    if (item.primitive != PrimitiveType::Plane) return t;
    t.ax = item.model.MultiplyVector(Vector3::right);
    t.az = item.model.MultiplyVector(Vector3::forward);
    const float tolerance = 1e-5f * (t.ax.magnitude() + t.az.magnitude());
    if (!(tolerance > 0.0f) || std::fabs(t.ax.y) > tolerance || std::fabs(t.az.y) > tolerance) return t;
    const bool straight = std::fabs(t.ax.z) <= tolerance && std::fabs(t.az.x) <= tolerance;
    t.turned = !straight && std::fabs(t.ax.x) <= tolerance && std::fabs(t.az.z) <= tolerance;
    if (!straight && !t.turned) return t;
    const float hx = 0.5f * (std::fabs(t.ax.x) + std::fabs(t.az.x)), hz = 0.5f * (std::fabs(t.ax.z) + std::fabs(t.az.z));
    if (!(hx > 0.0f && hz > 0.0f && std::isfinite(hx) && std::isfinite(hz))) return t;
    t.centre = item.model.GetPosition();
    if (!std::isfinite(t.centre.x) || !std::isfinite(t.centre.y) || !std::isfinite(t.centre.z)) return t;
    t.aligned = true;
    t.y = t.centre.y;
    t.world = {t.centre.x - hx, t.centre.z - hz, t.centre.x + hx, t.centre.z + hz};
    t.solid = item.texture.empty() && item.color.a >= 1.0f;
    return t;
}

// How far the part of `lower` hidden by `upper` falls short of `upper`'s edges, in world units: seen
// at a slant, the camera looks a little way under a raised tile's edge. Negative when `upper` hides
// nothing (the camera is not above it).
float Parallax(const Tile& upper, const Tile& lower, const FloorView& view) {
    const float rise = upper.y - lower.y;
    if (view.orthographic) {
        if (!(view.forward.y < -1e-4f)) return -1.0f;
        return rise * std::sqrt(view.forward.x * view.forward.x + view.forward.z * view.forward.z) / -view.forward.y;
    }
    if (!(view.eye.y > upper.y + kLevel)) return -1.0f;
    // The ray to a point of the lower tile crosses the upper level this much nearer the camera; the
    // most for the point farthest from the camera, which is at a corner.
    const float share = rise / (view.eye.y - lower.y);
    float farthest = 0.0f;
    for (float x : {upper.world.x0, upper.world.x1})
        for (float z : {upper.world.z0, upper.world.z1})
            farthest = std::max(farthest, std::hypot(x - view.eye.x, z - view.eye.z));
    return share * farthest;
}

// A solid plain-coloured box standing upright, its sides along X and Z.
struct Block {
    Area footprint;
    float bottom, top;
};

bool Upright(const MeshItem& item, Block& block) {
    if (item.primitive != PrimitiveType::Box || !item.texture.empty() || item.color.a < 1.0f) return false;
    const Vector3 ax = item.model.MultiplyVector(Vector3::right), ay = item.model.MultiplyVector(Vector3::up),
                  az = item.model.MultiplyVector(Vector3::forward);
    const float tolerance = 1e-5f * (ax.magnitude() + ay.magnitude() + az.magnitude());
    if (!(tolerance > 0.0f) || std::fabs(ax.y) > tolerance || std::fabs(az.y) > tolerance || std::fabs(ay.x) > tolerance ||
        std::fabs(ay.z) > tolerance)
        return false;
    const bool straight = std::fabs(ax.z) <= tolerance && std::fabs(az.x) <= tolerance;
    const bool turned = std::fabs(ax.x) <= tolerance && std::fabs(az.z) <= tolerance;
    if (!straight && !turned) return false;
    const Vector3 c = item.model.GetPosition();
    const float hx = 0.5f * (std::fabs(ax.x) + std::fabs(az.x)), hy = 0.5f * std::fabs(ay.y), hz = 0.5f * (std::fabs(ax.z) + std::fabs(az.z));
    if (!(hx > 0.0f && hy > 0.0f && hz > 0.0f) || !std::isfinite(hx + hy + hz + c.x + c.y + c.z)) return false;
    block = {{c.x - hx, c.z - hz, c.x + hx, c.z + hz}, c.y - hy, c.y + hy};
    return true;
}

// Two rectangles of the level `y` that a block rising through it hides from the camera: its shadow
// from the camera is the hull of its footprint and of its top seen down onto the level, and holds
// the rectangles between the two across their common width and across their common depth.
// False when it hides nothing there.
bool Shadow(const Block& b, float y, const FloorView& view, Area out[2]) {
    if (!(b.bottom <= y + kLevel && b.top > y + kLevel)) return false;
    const Area& f = b.footprint;
    Area t = f;
    if (view.orthographic) {
        if (!(view.forward.y < -1e-4f)) return false;
        const float along = (b.top - y) / -view.forward.y;
        t = {f.x0 + view.forward.x * along, f.z0 + view.forward.z * along, f.x1 + view.forward.x * along, f.z1 + view.forward.z * along};
    } else {
        if (!(view.eye.y > b.top + kLevel)) return false;
        const float s = (view.eye.y - y) / (view.eye.y - b.top);
        t = {view.eye.x + (f.x0 - view.eye.x) * s, view.eye.z + (f.z0 - view.eye.z) * s, view.eye.x + (f.x1 - view.eye.x) * s,
             view.eye.z + (f.z1 - view.eye.z) * s};
    }
    out[0] = {std::max(f.x0, t.x0), std::min(f.z0, t.z0), std::min(f.x1, t.x1), std::max(f.z1, t.z1)};
    out[1] = {std::min(f.x0, t.x0), std::max(f.z0, t.z0), std::max(f.x1, t.x1), std::min(f.z1, t.z1)};
    return true;
}

// `pieces` less `cut`, as rectangles.
void Subtract(std::vector<Area>& pieces, const Area& cut, std::vector<Area>& scratch) {
    scratch.clear();
    for (const Area& p : pieces) {
        if (Overlap(p, cut).empty()) {
            scratch.push_back(p);
            continue;
        }
        if (p.z0 < cut.z0) scratch.push_back({p.x0, p.z0, p.x1, cut.z0});
        if (cut.z1 < p.z1) scratch.push_back({p.x0, cut.z1, p.x1, p.z1});
        const float z0 = std::max(p.z0, cut.z0), z1 = std::min(p.z1, cut.z1);
        if (p.x0 < cut.x0) scratch.push_back({p.x0, z0, cut.x0, z1});
        if (cut.x1 < p.x1) scratch.push_back({cut.x1, z0, p.x1, z1});
    }
    pieces.swap(scratch);
}

}  // namespace

void CutHiddenFloor(std::span<const MeshItem> tiles, std::span<const MeshItem> standing, const FloorView& view, FloorDrawing& out) {
    out.tiles.assign(tiles.size(), FloorDrawing::Tile{});
    out.pieces.clear();
    std::vector<Tile> described;
    described.reserve(tiles.size());
    for (const MeshItem& item : tiles) described.push_back(Describe(item));
    std::vector<Block> blocks;
    for (const MeshItem& item : standing)
        if (Block b; Upright(item, b)) blocks.push_back(b);

    std::vector<Area> hidden, pieces, scratch;
    for (size_t i = 0; i < tiles.size(); ++i) {
        const Tile& tile = described[i];
        if (!tile.aligned) continue;
        // What hides parts of this tile, in world space: higher solid tiles, less the strip the camera
        // sees under their edges, and blocks rising through it.
        hidden.clear();
        for (const Tile& upper : described) {
            if (!upper.aligned || !upper.solid || !(upper.y > tile.y + kLevel)) continue;
            const float inset = Parallax(upper, tile, view);
            if (inset >= 0.0f)
                hidden.push_back({upper.world.x0 + inset, upper.world.z0 + inset, upper.world.x1 - inset, upper.world.z1 - inset});
        }
        for (const Block& b : blocks)
            if (Area shadow[2]; Shadow(b, tile.y, view, shadow)) hidden.insert(hidden.end(), shadow, shadow + 2);
        const Area own{-0.5f, -0.5f, 0.5f, 0.5f};
        for (Area& h : hidden) h = h.empty() ? Area{} : Overlap(tile.ToOwn(h), own);
        // The biggest cuts first: the fewer pieces.
        std::stable_sort(hidden.begin(), hidden.end(), [](const Area& a, const Area& b) { return a.size() > b.size(); });
        pieces.assign(1, own);
        for (const Area& cut : hidden) {
            if (cut.size() < kWorthCutting) break;
            Subtract(pieces, cut, scratch);
            if (pieces.size() > kMostPieces) break;
        }
        if ((pieces.size() == 1 && pieces[0].size() >= own.size()) || pieces.size() > kMostPieces) continue;
        FloorDrawing::Tile& drawn = out.tiles[i];
        drawn.whole = false;
        drawn.first = out.pieces.size();
        drawn.count = pieces.size();
        const float growX = kOverlap / tile.ax.magnitude(), growZ = kOverlap / tile.az.magnitude();
        for (const Area& p : pieces) {
            const Area grown = Overlap({p.x0 - growX, p.z0 - growZ, p.x1 + growX, p.z1 + growZ}, own);
            out.pieces.push_back({grown.x0, grown.z0, grown.x1, grown.z1});
        }
    }
}

}  // namespace engine
