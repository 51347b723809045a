/*
 * Turns pixel edges into screen fractions.
 */
#include "engine/ui/SafeArea.h"

namespace engine {

SafeArea::Anchors SafeArea::AnchorsOf(const Rect& safeArea, int width, int height) {
    if (width <= 0 || height <= 0) return {Vector2::zero, Vector2::one};
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // On a 1000 x 2000 screen, a safe area from y 100 to 1900 gives 0.05 and 0.95.
    return {Vector2(safeArea.xMin() / w, safeArea.yMin() / h), Vector2(safeArea.xMax() / w, safeArea.yMax() / h)};
}

}  // namespace engine
