#pragma once
// The nodes of a node-based map (std::map, std::unordered_map) whose entries left it, kept for the
// next entries: a map whose entries come and go every frame allocates nothing once it is warm. At most
// `limit` nodes are kept, so that a big burst does not stay in memory.
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace engine {

template <class Map>
class SpareNodes {
public:
    explicit SpareNodes(std::size_t limit = std::numeric_limits<std::size_t>::max()) : limit_(limit) {}

    // Adds an entry the map does not have yet, in a spare node when there is one.
    typename Map::iterator Add(Map& map, const typename Map::key_type& key, typename Map::mapped_type value) {
        if (spares_.empty()) return map.emplace(key, std::move(value)).first;
        typename Map::node_type node = std::move(spares_.back());
        spares_.pop_back();
        node.key() = key;
        node.mapped() = std::move(value);
        return map.insert(std::move(node)).position;
    }

    // Takes the entry out of the map, keeping its node; answers the entry after it.
    typename Map::iterator Drop(Map& map, typename Map::iterator entry) {
        if (spares_.size() >= limit_) return map.erase(entry);
        auto next = std::next(entry);
        spares_.push_back(map.extract(entry));
        return next;
    }

    void DropAll(Map& map) {
        for (auto it = map.begin(); it != map.end();) it = Drop(map, it);
    }

private:
    std::size_t limit_;
    std::vector<typename Map::node_type> spares_;
};

}  // namespace engine
