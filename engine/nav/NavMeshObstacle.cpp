/*
 * Turns an obstacle into the flat outline and height range that the mesh build cuts out.
 * NavWorld's Build calls WorldBlock on the carving obstacles it finds, so the transform is read at
 * that moment. Outlines are in world x and z, with z held in the y of Vector2.
 */
#include "engine/nav/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/NavWorld.h"
#include "engine/scene/FieldRanges.h"
#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Positive when o, a, b turn left, negative when they turn right, zero when in line: (0,0), (1,0),
// (1,1) gives 1.
float Cross(const Vector2& o, const Vector2& a, const Vector2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Convex hull (monotone chain), counter-clockwise, without repeated points.
std::vector<Vector2> ConvexHull(std::vector<Vector2> points) {
    std::sort(points.begin(), points.end(), [](const Vector2& a, const Vector2& b) {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    if (points.size() < 3) return points;
    std::vector<Vector2> hull(points.size() * 2);
    size_t k = 0;
    for (const Vector2& p : points) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0.0f) --k;
        hull[k++] = p;
    }
    // The second chain runs back from the last point but one; `lower` keeps its pops from eating
    // into the first chain.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) --k;
        hull[k++] = points[i];
    }
    // The way back ends on the starting point again, so the last entry is dropped.
    hull.resize(k - 1);
    return hull;
}

}  // namespace

void NavMeshObstacle::Fields(FieldVisitor& v) {
    Component::Fields(v);
    v("shape", shape);
    v("center", center, kWorldRange);
    v("size", size, kWorldRange);
    v("radius", radius, kWorldRange);
    v("height", height, kWorldRange);
    v("carving", carving);
}

NavBlock NavMeshObstacle::WorldBlock() const {
    const Transform& t = *transform();
    NavBlock block;
    if (shape == NavMeshObstacleShape::Capsule) {
        // Only the centre follows the transform's rotation; a tilted capsule still blocks an
        // upright column.
        const Vector3 scale = t.lossyScale();
        const Vector3 middle = t.TransformPoint(center);
        const float r = std::abs(radius) * std::max(std::abs(scale.x), std::abs(scale.z));
        const float h = std::abs(height) * std::abs(scale.y);
        // A 12-sided polygon drawn around the circle, so that the whole circle is blocked.
        constexpr int kSides = 12;
        // The sides' midpoints are nearest the centre, so they must lie at r: a radius of 0.5 puts
        // the corners at about 0.518.
        const float outer = r / std::cos(Mathf::PI / kSides);
        for (int i = 0; i < kSides; ++i) {
            const float a = 2.0f * Mathf::PI * static_cast<float>(i) / kSides;
            block.footprint.emplace_back(middle.x + outer * std::cos(a), middle.z + outer * std::sin(a));
        }
        block.bottom = middle.y - h * 0.5f;
        block.top = middle.y + h * 0.5f;
        return block;
    }
    // Box: the eight corners in world space, then the outline they cover on the floor.
    std::vector<Vector2> points;
    block.bottom = Mathf::Infinity;
    block.top = -Mathf::Infinity;
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks a side on one axis: i = 5 gives (0.5, -0.5, 0.5).
        const Vector3 offset((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f);
        const Vector3 corner = t.TransformPoint(center + Vector3::Scale(offset, size));
        points.emplace_back(corner.x, corner.z);
        block.bottom = std::min(block.bottom, corner.y);
        block.top = std::max(block.top, corner.y);
    }
    // An unturned box gives each floor corner twice, and the hull reduces the eight points to
    // four.
    block.footprint = ConvexHull(std::move(points));
    return block;
}

void NavMeshObstacle::OnEnable() {
    if (carving) NavWorld::Get().GeometryChanged();
}
void NavMeshObstacle::OnDisable() {
    if (carving) NavWorld::Get().GeometryChanged();
}

}  // namespace engine
