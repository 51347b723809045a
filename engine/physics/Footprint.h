#pragma once
// What a collider leaves on the floor. The game is played on the X-Z plane, so every collider is
// simulated as the shadow it casts straight down: circles and convex polygons in (x, z) world units.
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

struct FloorCircle {
    Vector2 center;
    float radius = 0.0f;
};

// Convex, counter-clockwise in (x, z), 3 to 8 points: what a Box2D polygon accepts.
struct FloorPolygon {
    std::vector<Vector2> points;
};

struct Footprint {
    std::vector<FloorCircle> circles;
    std::vector<FloorPolygon> polygons;

    bool empty() const { return circles.empty() && polygons.empty(); }
    // Same pieces in the same order, every coordinate within `tolerance`.
    bool NearlyEquals(const Footprint& other, float tolerance) const;
};

// Thinner than this, a shape is widened to it, so a flat box still stops things and the 2D engine
// never sees a degenerate polygon.
inline constexpr float kFloorMinHalfExtent = 0.005f;

inline Vector2 ProjectToFloor(const Vector3& p) { return Vector2(p.x, p.z); }

// The convex hull of the points; degenerate input (all on a line or a point) gives a thin rectangle.
FloorPolygon FloorHull(const std::vector<Vector2>& points);
// The rectangle around the segment a-b, `halfWidth` to each side.
FloorPolygon FloorSegmentRectangle(Vector2 a, Vector2 b, float halfWidth);
// A capsule's shadow: two round ends joined by a rectangle (a circle when the ends meet).
void AddFloorStadium(Footprint& out, Vector2 a, Vector2 b, float radius);

}  // namespace engine
