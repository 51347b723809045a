#pragma once
// One cell of a PointTree. Inner cells have four children (left-bottom, right-bottom, left-top,
// right-top); items live only in the leaves, keyed by the item's hash (std::hash): items whose
// hashes are equal are one entry.
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "util/quadtree/PointTreeSupport.h"

namespace util {

template <class T>
class PointNode {
public:
    struct Data {
        T Target;
        engine::Vector2 Pos;
    };

    static constexpr int CHILD_NODE_SIZE = 4;

    // Builds the cell and, at once, every cell below it down to depthLimit.
    PointNode(engine::Vector2 center, engine::Vector2 size, int depth, int depthLimit)
        : Center_(center),
          Size_(size.x, size.y, 0.0f),
          _depthSelf(depth),
          _depthLimit(depthLimit),
          _boundLeftBottom(center - size * 0.5f),
          _boundRightTop(center + size * 0.5f) {
        CreateChildNodes();
    }
    PointNode(const PointNode&) = delete;
    PointNode& operator=(const PointNode&) = delete;

    engine::Vector2 Center() const { return Center_; }
    // (width, height, 0)
    engine::Vector3 Size() const { return Size_; }
    bool IsLastDepth() const { return _depthSelf == _depthLimit; }
    const std::vector<std::unique_ptr<PointNode>>& ChildNodes() const { return _childNodes; }
    // The items of a leaf in store order.
    size_t ItemCount() const { return _dataSet ? _dataSet->items.size() : 0; }

    // All four edges are inclusive: a point on an edge two cells share belongs to the first in child order.
    bool InBound(engine::Vector2 pos) const {
        return _boundLeftBottom.x <= pos.x && pos.x <= _boundRightTop.x && _boundLeftBottom.y <= pos.y &&
               pos.y <= _boundRightTop.y;
    }

    // A leaf stores without a bounds test (so a one-level tree takes any point); an inner cell passes
    // the item to the first child containing pos, or logs an error when none does.
    void Add(const T& t, engine::Vector2 pos) {
        if (_spent) point_tree_support::ThrowSpent("Add");
        if (IsLastDepth()) {
            if (!_dataSet) _dataSet = std::make_unique<Items>();
            _dataSet->Put(std::hash<T>()(t), Data{t, pos});
            return;
        }
        for (auto& child : _childNodes) {
            if (child->InBound(pos)) {
                child->Add(t, pos);
                return;
            }
        }
        point_tree_support::LogAddFailed(pos);
    }

    // Removes every copy of t, wherever it was added.
    void Remove(const T& t) {
        if (_spent) point_tree_support::ThrowSpent("Remove");
        if (IsLastDepth()) {
            if (_dataSet) _dataSet->Erase(std::hash<T>()(t));
            return;
        }
        for (auto& child : _childNodes) child->Remove(t);
    }

    // The nearest item of the leaf containing pos, however far; ties keep the item stored first.
    // False, with the default value, for an empty leaf or a point outside the cell.
    bool TryGetNearby(engine::Vector2 pos, T& value) const {
        value = T{};
        if (_spent) point_tree_support::ThrowSpent("TryGetNearby");
        if (!IsLastDepth()) {
            for (auto& child : _childNodes)
                if (child->InBound(pos)) return child->TryGetNearby(pos, value);
            return false;
        }
        if (!_dataSet || _dataSet->items.empty()) return false;
        float best = std::numeric_limits<float>::max();
        const Data* nearest = nullptr;
        for (const auto& entry : _dataSet->items) {
            const float dx = entry.second.Pos.x - pos.x;
            const float dy = entry.second.Pos.y - pos.y;
            const float distance = dx * dx + dy * dy;
            if (distance < best) {
                best = distance;
                nearest = &entry.second;
            }
        }
        // Items too far for a float distance still answer: the first one stored.
        value = nearest ? nearest->Target : _dataSet->items.front().second.Target;
        return true;
    }

    // Tears the subtree down; the cell cannot be used afterwards.
    void Clear() {
        for (auto& child : _childNodes) child->Clear();
        _childNodes.clear();
        _dataSet.reset();
        _spent = true;
    }

private:
    // A leaf's items in the order they were first stored, found by hash.
    struct Items {
        std::vector<std::pair<size_t, Data>> items;
        std::unordered_map<size_t, size_t> index;

        void Put(size_t hash, Data data) {
            auto found = index.find(hash);
            if (found != index.end()) {
                items[found->second].second = std::move(data);
                return;
            }
            index.emplace(hash, items.size());
            items.emplace_back(hash, std::move(data));
        }
        void Erase(size_t hash) {
            auto found = index.find(hash);
            if (found == index.end()) return;
            const size_t at = found->second;
            index.erase(found);
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(at));
            for (auto& [key, position] : index)
                if (position > at) --position;
        }
    };

    void CreateChildNodes() {
        if (_depthSelf >= _depthLimit) return;
        const engine::Vector2 half(Size_.x * 0.5f, Size_.y * 0.5f);
        const float qx = Size_.x * 0.25f;
        const float qy = Size_.y * 0.25f;
        _childNodes.reserve(CHILD_NODE_SIZE);
        const int next = _depthSelf + 1;
        _childNodes.push_back(
            std::make_unique<PointNode>(engine::Vector2(Center_.x - qx, Center_.y - qy), half, next, _depthLimit));
        _childNodes.push_back(
            std::make_unique<PointNode>(engine::Vector2(Center_.x + qx, Center_.y - qy), half, next, _depthLimit));
        _childNodes.push_back(
            std::make_unique<PointNode>(engine::Vector2(Center_.x - qx, Center_.y + qy), half, next, _depthLimit));
        _childNodes.push_back(
            std::make_unique<PointNode>(engine::Vector2(Center_.x + qx, Center_.y + qy), half, next, _depthLimit));
    }

    engine::Vector2 Center_;
    engine::Vector3 Size_;
    int _depthSelf;
    int _depthLimit;
    engine::Vector2 _boundLeftBottom;
    engine::Vector2 _boundRightTop;
    // Made on first use, so that inner cells carry no store they never use.
    std::unique_ptr<Items> _dataSet;
    std::vector<std::unique_ptr<PointNode>> _childNodes;
    bool _spent = false;
};

}  // namespace util
