#pragma once
// The floor as the doctor's body can cross it: a grid over the scene's walkable floors whose cells are
// blocked wherever a solid collider the player bumps into lies within the doctor's radius. The agents'
// navigation mesh is not enough for the doctor: patients walk onto the mattresses, the doctor cannot.
// The bot builds the map again whenever the hospital changes (an unlock shows beds and desks and takes
// barriers away) and plans on it with A*, keeping only the corners of the way.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Vector3.h"

namespace game {

class BotMap {
public:
    static constexpr float CELL = 0.25f;
    // The doctor's radius (0.4) and a little room, so that the way does not graze walls.
    static constexpr float CLEARANCE = 0.45f;

    // Maps the active walkable floors of the scene; false (and no map) when there is none.
    bool Build();
    void Clear() { blocked_.clear(); }
    bool built() const { return !blocked_.empty(); }

    // The corners of a way from `from` to `to`, `to` last; false when the map has no way there.
    bool Path(const engine::Vector3& from, const engine::Vector3& to, std::vector<engine::Vector3>& corners) const;
    // Whether the doctor fits at this point.
    bool Free(const engine::Vector3& point) const;

private:
    int Index(int x, int z) const { return z * width_ + x; }
    bool CellFree(int x, int z) const;
    bool CellOf(const engine::Vector3& point, int& x, int& z) const;
    engine::Vector3 Centre(int x, int z) const;
    // The nearest free cell within a few cells (a target or start just inside a blocked margin).
    bool NearestFree(int& x, int& z) const;
    // A straight walk between the two points crosses no blocked cell.
    bool Clear(const engine::Vector3& a, const engine::Vector3& b) const;

    float minX_ = 0.0f, minZ_ = 0.0f;
    int width_ = 0, depth_ = 0;
    std::vector<std::uint8_t> blocked_;

    // Scratch of Path, kept so that planning allocates nothing once it has run.
    struct Search {
        using Entry = std::pair<float, int>;
        std::vector<float> cost;
        std::vector<int> came;
        std::vector<int> touched;
        std::vector<Entry> open;
        std::vector<engine::Vector3> way;
    };
    mutable Search search_;
};

}  // namespace game
