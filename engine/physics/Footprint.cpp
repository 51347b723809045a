/*
 * Builds and compares the floor outlines of colliders, made of circles and convex polygons. Points
 * run counterclockwise, which the area test relies on. Shapes thinner than the minimum extent are
 * widened rather than dropped, so a flat or point-like collider still leaves an outline.
 */
#include "engine/physics/Footprint.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool Near(Vector2 a, Vector2 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}
// Positive when o, a, b turn left: (0,0), (1,0), (0,1) gives 1. Zero means they lie on one line.
float Cross(Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

float Area(const std::vector<Vector2>& ccw) {
    float twice = 0.0f;
    for (size_t i = 0; i < ccw.size(); ++i) {
        const Vector2 a = ccw[i], b = ccw[(i + 1) % ccw.size()];
        twice += a.x * b.y - a.y * b.x;
    }
    return 0.5f * twice;
}
}  // namespace

// Compares by index, so the same outline starting at another corner counts as different.
bool Footprint::NearlyEquals(const Footprint& other, float tolerance) const {
    if (circles.size() != other.circles.size() || polygons.size() != other.polygons.size()) return false;
    for (size_t i = 0; i < circles.size(); ++i)
        if (!Near(circles[i].center, other.circles[i].center, tolerance) ||
            std::fabs(circles[i].radius - other.circles[i].radius) > tolerance)
            return false;
    for (size_t i = 0; i < polygons.size(); ++i) {
        const auto& a = polygons[i].points;
        const auto& b = other.polygons[i].points;
        if (a.size() != b.size()) return false;
        for (size_t k = 0; k < a.size(); ++k)
            if (!Near(a[k], b[k], tolerance)) return false;
    }
    return true;
}

FloorPolygon FloorSegmentRectangle(Vector2 a, Vector2 b, float halfWidth) {
    Vector2 d = b - a;
    const float length = d.magnitude();
    const Vector2 u = length > 1e-6f ? d / length : Vector2(1.0f, 0.0f);
    // Stretched about its midpoint, so a short segment grows without shifting.
    if (length < 2.0f * kFloorMinHalfExtent) {
        const Vector2 mid = (a + b) * 0.5f;
        a = mid - u * kFloorMinHalfExtent;
        b = mid + u * kFloorMinHalfExtent;
    }
    const Vector2 n = Vector2(-u.y, u.x) * std::max(halfWidth, kFloorMinHalfExtent);
    // Counterclockwise: a (0,0), b (4,0) and half width 1 give (0,-1), (4,-1), (4,1), (0,1).
    return FloorPolygon{{a - n, b - n, b + n, a + n}};
}

FloorPolygon FloorHull(const std::vector<Vector2>& input) {
    // Andrew's monotone chain over the points with near-duplicates merged.
    std::vector<Vector2> points = input;
    // The chain needs this left-to-right order, with ties in x settled by y.
    std::sort(points.begin(), points.end(), [](Vector2 a, Vector2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vector2> unique;
    for (Vector2 p : points)
        if (std::none_of(unique.begin(), unique.end(), [&](Vector2 q) { return Near(p, q, kFloorMinHalfExtent); }))
            unique.push_back(p);

    std::vector<Vector2> hull;
    if (unique.size() >= 3) {
        hull.resize(2 * unique.size());
        size_t k = 0;
        // Builds the lower edge, dropping the last point while it makes no left turn. The <= also
        // drops points in the middle of a straight edge.
        for (size_t i = 0; i < unique.size(); ++i) {
            while (k >= 2 && Cross(hull[k - 2], hull[k - 1], unique[i]) <= 0.0f) --k;
            hull[k++] = unique[i];
        }
        // Returns along the upper edge from the second-last point. The limit k + 1 protects the
        // finished lower edge from being popped.
        for (size_t i = unique.size() - 1, lower = k + 1; i-- > 0;) {
            while (k >= lower && Cross(hull[k - 2], hull[k - 1], unique[i]) <= 0.0f) --k;
            hull[k++] = unique[i];
        }
        // The walk ends on the point it began with, so that repeat is cut off.
        hull.resize(k - 1);
    }
    const float minArea = 4.0f * kFloorMinHalfExtent * kFloorMinHalfExtent;
    if (hull.size() >= 3 && hull.size() <= 8 && Area(hull) >= minArea) return FloorPolygon{hull};

    // Flat or tiny: a thin rectangle along the longest span of the points.
    Vector2 a = input.empty() ? Vector2::zero : input.front(), b = a;
    // Starting below zero lets even coincident points, at squared distance 0, be taken as a pair.
    // A single point keeps a equal to b and becomes a tiny square.
    float best = -1.0f;
    for (size_t i = 0; i < input.size(); ++i)
        for (size_t j = i + 1; j < input.size(); ++j)
            if (float d = Vector2::SqrDistance(input[i], input[j]); d > best) {
                best = d;
                a = input[i];
                b = input[j];
            }
    return FloorSegmentRectangle(a, b, kFloorMinHalfExtent);
}

void AddFloorStadium(Footprint& out, Vector2 a, Vector2 b, float radius) {
    radius = std::max(radius, kFloorMinHalfExtent);
    // Ends this close, as for an upright capsule, need just one circle at their midpoint.
    if (Vector2::Distance(a, b) < 2.0f * kFloorMinHalfExtent) {
        out.circles.push_back({(a + b) * 0.5f, radius});
        return;
    }
    out.polygons.push_back(FloorSegmentRectangle(a, b, radius));
    // The rectangle stops flat at a and b; the circles add the round ends, so the whole length is
    // the distance plus two radii.
    out.circles.push_back({a, radius});
    out.circles.push_back({b, radius});
}

}  // namespace engine
