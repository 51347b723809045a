#pragma once
// The parts of the point quadtree that do not depend on the item type.
#include "engine/core/Vector2.h"

namespace util::point_tree_support {

// Deeper trees would allocate millions of cells up front: 4^(depth - 1) leaves.
inline constexpr int kMaxDepth = 12;

// Throws std::invalid_argument for a depth limit outside 1..kMaxDepth.
void CheckDepthLimit(int depthLimit);
// The error of an Add outside the cell's rectangle.
void LogAddFailed(engine::Vector2 pos);
// Throws std::logic_error: a cleared tree has no cells left to use.
[[noreturn]] void ThrowSpent(const char* operation);

}  // namespace util::point_tree_support
