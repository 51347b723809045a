/*
 * Turns a bad depth limit or use of a cleared tree into an exception, and an add that no child
 * cell accepts into a logged error.
 */
#include "util/quadtree/PointTreeSupport.h"

#include <stdexcept>
#include <string>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace util::point_tree_support {

// PointTree calls this before it builds its root, so a refused limit throws before any child cell
// is allocated.
void CheckDepthLimit(int depthLimit) {
    if (depthLimit < 1 || depthLimit > kMaxDepth)
        throw std::invalid_argument("PointTree: the depth limit must be 1 to " + std::to_string(kMaxDepth) + " (got " +
                                    std::to_string(depthLimit) + ")");
}

void LogAddFailed(engine::Vector2 pos) {
    engine::Debug::LogError(engine::Format("[Marrowind.Util.Quadtree.Node.Add] 정보를 추가하지 못했습니다. pos: {0}", pos));
}

void ThrowSpent(const char* operation) {
    throw std::logic_error(std::string("PointTree.") + operation + ": the tree was cleared; make a new one");
}

}  // namespace util::point_tree_support
