/*
 * Text output and half-open hit tests: a point on an edge shared by two abutting rectangles
 * belongs only to the one that starts there.
 */
#include "engine/core/Rect.h"

#include <utility>

#include "engine/core/Format.h"

namespace engine {

bool Rect::Contains(Vector2 point, bool allowInverse) const {
    float left = x, right = x + width, bottom = y, top = y + height;
    if (allowInverse) {
        // With x 10 and width -4, left 10 and right 6 swap, so 6 to 10 is tested.
        if (width < 0.0f) std::swap(left, right);
        if (height < 0.0f) std::swap(bottom, top);
    }
    return point.x >= left && point.x < right && point.y >= bottom && point.y < top;
}

bool Rect::Overlaps(const Rect& o) const {
    return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
}

std::string Rect::ToString() const {
    return "(x:" + FormatNumber(x, "F2") + ", y:" + FormatNumber(y, "F2") + ", width:" + FormatNumber(width, "F2") +
           ", height:" + FormatNumber(height, "F2") + ")";
}

}  // namespace engine
