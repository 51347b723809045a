#pragma once
// A fixed-depth point quadtree over a rectangular area: answers which stored item is nearest to a
// query point within the query point's own leaf cell. The tree is built complete when it is made;
// an item just across a cell edge is never considered, and there is no search radius.
//
//   PointTree<int> tree({0, 0}, {100, 100}, 6);   // 1024 leaves of 3.125 x 3.125
//   tree.Add(7, {10, 20});
//   int nearest;
//   if (tree.TryGetNearby({11, 19}, nearest)) ...
//
// Items are identified by std::hash<T>: two items whose hashes are equal are one entry. Adding outside
// the area logs an error and drops the item. After Clear the tree is spent: using it again throws
// std::logic_error.
#include "util/quadtree/PointNode.h"

namespace util {

template <class T>
class PointTree {
public:
    // Throws std::invalid_argument for a depth limit outside 1..12.
    PointTree(engine::Vector2 center, engine::Vector2 size, int depthLimit)
        : _rootNode((point_tree_support::CheckDepthLimit(depthLimit), center), size, 1, depthLimit) {}

    // Stores t at pos in the leaf containing pos (again at another point: stored there as well).
    void Add(const T& t, engine::Vector2 pos) { _rootNode.Add(t, pos); }
    // Removes t from every leaf.
    void Remove(const T& t) { _rootNode.Remove(t); }
    bool TryGetNearby(engine::Vector2 pos, T& value) const { return _rootNode.TryGetNearby(pos, value); }
    void Clear() { _rootNode.Clear(); }

    const PointNode<T>& Root() const { return _rootNode; }

private:
    PointNode<T> _rootNode;
};

}  // namespace util
