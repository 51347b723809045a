/*
 * Lays a grid over the scene's floor quads, marks the cells the player cannot stand in and
 * searches the rest with A*. Build sets the origin, the size and the blocked bytes the other
 * methods read, so it must succeed before Path or Free can return true. Path turns both points
 * into cells, moves each to a free cell close by, searches, and then drops the cells a straight
 * walk can skip. Its search arrays are shared by successive calls even though it is const, so two
 * calls on one map must not overlap.
 */
#include "game/bot/BotMap.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"

namespace game {

using engine::Vector3;

namespace {
// The corners must follow one another around the outline, in either direction, because Contains
// treats neighbouring entries as edges.
struct Quad {
    float x[4], z[4];
    bool Contains(float px, float pz) const {
        // Inside a convex quad: on the same side of all four edges.
        int sign = 0;
        for (int i = 0; i < 4; ++i) {
            const int j = (i + 1) % 4;
            const float cross = (x[j] - x[i]) * (pz - z[i]) - (z[j] - z[i]) * (px - x[i]);
            const int s = cross > 0.0f ? 1 : (cross < 0.0f ? -1 : 0);
            // A point exactly on an edge line favours neither side, so the border counts as inside
            // and adjoining floors leave no gap.
            if (s == 0) continue;
            if (sign == 0) sign = s;
            else if (s != sign) return false;
        }
        return true;
    }
};

// The layers whose solid colliders stop the player.
uint32_t PlayerBlockers() {
    const int player = engine::LayerMask::NameToLayer("Player");
    // Without a "Player" layer there is no collision row to consult, so colliders on all layers
    // block.
    if (player < 0) return engine::Physics::AllLayers;
    uint32_t mask = 0;
    for (int layer = 0; layer < engine::Layers::kCount; ++layer)
        if (engine::Layers::Collide(player, layer)) mask |= 1u << layer;
    return mask;
}

constexpr int kSearchRadius = 6;  // cells around a blocked start or end to look for a free one
}  // namespace

// The old grid goes first, so a scene without floors leaves built() false instead of keeping an
// outdated map.
bool BotMap::Build() {
    blocked_.clear();
    std::vector<Quad> floors;
    float minX = std::numeric_limits<float>::max(), minZ = minX, maxX = -minX, maxZ = -minX;
    for (const engine::NavMeshSurface* surface : engine::World::Get().FindObjectsOfType<engine::NavMeshSurface>()) {
        const engine::NavFloor floor = surface->WorldFloor();
        Quad quad{};
        for (int i = 0; i < 4; ++i) {
            quad.x[i] = floor.corners[i].x;
            quad.z[i] = floor.corners[i].z;
            minX = std::min(minX, quad.x[i]);
            maxX = std::max(maxX, quad.x[i]);
            minZ = std::min(minZ, quad.z[i]);
            maxZ = std::max(maxZ, quad.z[i]);
        }
        floors.push_back(quad);
    }
    if (floors.empty()) return false;
    minX_ = minX;
    minZ_ = minZ;
    // Rounding up keeps the far edge covered: a span of 10.1 m gives 40.4, so 41 cells. The
    // minimum of 1 keeps blocked_ from being empty, which built() would take for no map.
    width_ = std::max(1, static_cast<int>(std::ceil((maxX - minX) / CELL)));
    depth_ = std::max(1, static_cast<int>(std::ceil((maxZ - minZ) / CELL)));
    blocked_.assign(static_cast<size_t>(width_ * depth_), 0);

    const uint32_t mask = PlayerBlockers();
    for (int z = 0; z < depth_; ++z)
        for (int x = 0; x < width_; ++x) {
            const Vector3 centre = Centre(x, z);
            // The grid spans the bounding box of all floors together, so a turned floor or a gap
            // between two floors leaves cells with no floor below them. The physics query is
            // skipped for those.
            const bool onFloor = std::any_of(floors.begin(), floors.end(),
                                             [&](const Quad& q) { return q.Contains(centre.x, centre.z); });
            bool blocked = !onFloor;
            if (!blocked)
                for (const engine::Collider* collider :
                     engine::Physics::OverlapSphere(centre, CLEARANCE, mask, engine::QueryTriggerInteraction::Ignore))
                    // Bodies move (the doctor himself); only the static colliders shape the map.
                    if (!collider->isTrigger && !collider->attachedRigidbody()) {
                        blocked = true;
                        break;
                    }
            blocked_[static_cast<size_t>(Index(x, z))] = blocked ? 1 : 0;
        }
    return true;
}

// The half puts the point in the middle of the cell: cell 0 lies 0.125 m past minX_. Height is 0,
// so Build's overlap spheres find only colliders that reach within CLEARANCE of that level.
Vector3 BotMap::Centre(int x, int z) const {
    return Vector3(minX_ + (static_cast<float>(x) + 0.5f) * CELL, 0.0f, minZ_ + (static_cast<float>(z) + 0.5f) * CELL);
}

// Floor, not a plain cast: 0.1 m left of minX_ gives -0.4, which floors to -1 and is refused,
// while a cast would make it cell 0. x and z are written even when the result is false.
bool BotMap::CellOf(const Vector3& point, int& x, int& z) const {
    x = static_cast<int>(std::floor((point.x - minX_) / CELL));
    z = static_cast<int>(std::floor((point.z - minZ_) / CELL));
    return x >= 0 && z >= 0 && x < width_ && z < depth_;
}

// The range test comes before the lookup, so callers may pass neighbours that lie off the grid.
bool BotMap::CellFree(int x, int z) const {
    return x >= 0 && z >= 0 && x < width_ && z < depth_ && !blocked_[static_cast<size_t>(Index(x, z))];
}

// Clear() empties blocked_ but leaves width_ and depth_, so built() has to be tested before any
// cell is looked up.
bool BotMap::Free(const Vector3& point) const {
    int x, z;
    return built() && CellOf(point, x, z) && CellFree(x, z);
}

// Searches square rings outwards, up to 6 cells or 1.5 m along each axis. The first free cell in
// scan order wins, so within a ring a diagonal neighbour can come before a straight one. x and z
// change only on success.
bool BotMap::NearestFree(int& x, int& z) const {
    if (CellFree(x, z)) return true;
    for (int r = 1; r <= kSearchRadius; ++r)
        for (int dz = -r; dz <= r; ++dz)
            for (int dx = -r; dx <= r; ++dx)
                if ((std::abs(dx) == r || std::abs(dz) == r) && CellFree(x + dx, z + dz)) {
                    x += dx;
                    z += dz;
                    return true;
                }
    return false;
}

// Samples the line at most half a cell apart, both ends included: 1 m takes 8 steps and 9 samples.
// At least one step avoids dividing by zero when the points coincide.
bool BotMap::Clear(const Vector3& a, const Vector3& b) const {
    const float length = std::hypot(b.x - a.x, b.z - a.z);
    const int steps = std::max(1, static_cast<int>(std::ceil(length / (CELL * 0.5f))));
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        int x, z;
        if (!CellOf(Vector3(a.x + (b.x - a.x) * t, 0.0f, a.z + (b.z - a.z) * t), x, z) || !CellFree(x, z)) return false;
    }
    return true;
}

// On failure corners is left empty. A point off the grid is refused outright; only one inside it
// is moved to a free cell.
bool BotMap::Path(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) const {
    corners.clear();
    int sx, sz, ex, ez;
    if (!built() || !CellOf(from, sx, sz) || !CellOf(to, ex, ez) || !NearestFree(sx, sz) || !NearestFree(ex, ez))
        return false;
    const int start = Index(sx, sz), goal = Index(ex, ez);
    // The search state lives between calls (a game plans thousands of times on the same grid); only the
    // cells this search reached are put back.
    Search& s = search_;
    // A grid of another size needs fresh arrays, and the old touched list must go with them, as
    // its indices may lie outside the new grid.
    if (s.cost.size() != blocked_.size()) {
        s.cost.assign(blocked_.size(), std::numeric_limits<float>::infinity());
        s.came.assign(blocked_.size(), -1);
        s.touched.clear();
    }
    for (int cell : s.touched) {
        s.cost[static_cast<size_t>(cell)] = std::numeric_limits<float>::infinity();
        s.came[static_cast<size_t>(cell)] = -1;
    }
    s.touched.clear();
    s.open.clear();
    using Entry = Search::Entry;  // estimated total, cell
    const auto later = std::greater<Entry>();  // the heap's top is the smallest estimate
    // Distance on an open grid, counted in cells: 5 across and 2 down give 5 + 0.414 * 2 = 5.83.
    // It never exceeds the real cost, so the search may stop once the goal comes off the heap.
    auto estimate = [&](int cell) {
        const float dx = static_cast<float>(std::abs(cell % width_ - ex));
        const float dz = static_cast<float>(std::abs(cell / width_ - ez));
        return std::max(dx, dz) + (std::sqrt(2.0f) - 1.0f) * std::min(dx, dz);
    };
    // A cell is listed as touched on its first visit only, while its cost is still infinite. Every
    // write to cost and came must go through here, or the next call would start with leftovers.
    auto reach = [&](int cell, float cost, int from) {
        if (s.came[static_cast<size_t>(cell)] < 0 && s.cost[static_cast<size_t>(cell)] == std::numeric_limits<float>::infinity())
            s.touched.push_back(cell);
        s.cost[static_cast<size_t>(cell)] = cost;
        s.came[static_cast<size_t>(cell)] = from;
    };
    reach(start, 0.0f, -1);
    s.open.push_back({estimate(start), start});
    while (!s.open.empty()) {
        const auto [guess, cell] = s.open.front();
        std::pop_heap(s.open.begin(), s.open.end(), later);
        s.open.pop_back();
        if (cell == goal) break;
        const float here = s.cost[static_cast<size_t>(cell)];
        // A cheaper way to a cell pushes a second entry instead of changing the first. The older
        // one has a higher guess and is dropped here; the small margin absorbs rounding.
        if (guess > here + estimate(cell) + 1e-4f) continue;  // an outdated entry
        const int cx = cell % width_, cz = cell / width_;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                if ((dx == 0 && dz == 0) || !CellFree(cx + dx, cz + dz)) continue;
                // No cutting corners past a blocked cell.
                if (dx != 0 && dz != 0 && (!CellFree(cx + dx, cz) || !CellFree(cx, cz + dz))) continue;
                const int next = Index(cx + dx, cz + dz);
                const float step = (dx != 0 && dz != 0) ? std::sqrt(2.0f) : 1.0f;
                if (here + step >= s.cost[static_cast<size_t>(next)]) continue;
                reach(next, here + step, cell);
                s.open.push_back({here + step + estimate(next), next});
                std::push_heap(s.open.begin(), s.open.end(), later);
            }
    }
    // The start has no predecessor either, so a goal in the same cell must not be taken for
    // unreachable.
    if (start != goal && s.came[static_cast<size_t>(goal)] < 0) return false;

    std::vector<Vector3>& cellsOnWay = s.way;
    cellsOnWay.clear();
    for (int cell = goal; cell != -1; cell = cell == start ? -1 : s.came[static_cast<size_t>(cell)])
        cellsOnWay.push_back(Centre(cell % width_, cell / width_));
    std::reverse(cellsOnWay.begin(), cellsOnWay.end());
    // Keep only the corners: from each kept point, walk on while the line to the next cell stays clear.
    Vector3 at = from;
    size_t i = 0;
    while (i < cellsOnWay.size()) {
        // far starts at i without a test, so each round keeps at least one cell and the loop ends,
        // even when `from` lies in a blocked cell and no line from it is clear.
        size_t far = i;
        while (far + 1 < cellsOnWay.size() && Clear(at, cellsOnWay[far + 1])) ++far;
        corners.push_back(cellsOnWay[far]);
        at = cellsOnWay[far];
        i = far + 1;
    }
    // The exact target closes the list even if its own cell is blocked; the cells before it end at
    // the free one NearestFree chose.
    corners.push_back(Vector3(to.x, 0.0f, to.z));
    return true;
}

}  // namespace game
