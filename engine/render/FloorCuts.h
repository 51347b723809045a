#pragma once
// Floor tiles lie on each other (grass under the hospital's floor under the ward floors); drawn whole,
// each pixel of the floor is shaded once per layer although only the top one shows. This leaves out
// of each tile the parts that a higher, solid, plain-coloured tile hides from the camera, and most of
// what walls and other solid upright boxes standing on it hide, so that the picture stays the same
// with the hidden parts not drawn.
//
// Only level tiles whose edges run along the world's X and Z axes take part (any other tile is kept
// whole). A tile is cut in its own space into rectangles, each grown a little into what was left out,
// so that neighbouring pieces overlap instead of leaving hairline gaps between them; drawn with the
// tile's own matrix, the pieces' outer corners are the tile's own.
#include <span>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/render/DrawList.h"

namespace engine {

struct FloorView {
    Vector3 eye;                     // the camera's position
    Vector3 forward = Vector3::forward;  // its viewing direction (used when orthographic)
    bool orthographic = false;
};

// A rectangle of a tile's own space, where the tile spans -0.5 to 0.5 in x and z.
struct FloorPiece {
    float x0, z0, x1, z1;
};

struct FloorDrawing {
    struct Tile {
        bool whole = true;               // drawn as it is
        size_t first = 0, count = 0;     // else its pieces; none when it is hidden altogether
    };
    std::vector<Tile> tiles;  // one for each tile, in the same order
    std::vector<FloorPiece> pieces;
};

// How to draw each of `tiles` so that what higher tiles and the solid boxes standing on it (among
// `standing`) hide of it is left out. `out` is refilled.
void CutHiddenFloor(std::span<const MeshItem> tiles, std::span<const MeshItem> standing, const FloorView& view, FloorDrawing& out);

}  // namespace engine
