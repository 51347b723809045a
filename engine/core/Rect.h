#pragma once
// Axis-aligned 2D rectangle: position (x, y) of its minimum corner, and its size.
#include <string>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float width_, float height_) : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return Rect(xmin, ymin, xmax - xmin, ymax - ymin);
    }
    static const Rect zero;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 position() const { return Vector2(x, y); }
    Vector2 size() const { return Vector2(width, height); }
    Vector2 center() const { return Vector2(x + width / 2.0f, y + height / 2.0f); }
    Vector2 min() const { return Vector2(xMin(), yMin()); }
    Vector2 max() const { return Vector2(xMax(), yMax()); }

    // The minimum edges are inside, the maximum edges are not. With allowInverse, a negative
    // width or height counts as the same rectangle the other way round.
    bool Contains(Vector2 point, bool allowInverse = false) const;
    bool Contains(const Vector3& point, bool allowInverse = false) const { return Contains(Vector2(point), allowInverse); }
    // True when the interiors intersect (touching edges do not overlap).
    bool Overlaps(const Rect& other) const;

    // "(x:0.00, y:0.00, width:0.00, height:0.00)"
    std::string ToString() const;
};

inline constexpr Rect Rect::zero{0.0f, 0.0f, 0.0f, 0.0f};

inline bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

}  // namespace engine
