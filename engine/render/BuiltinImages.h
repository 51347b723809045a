#pragma once
// Pictures the renderer makes itself, for sprites and materials that name them instead of a file:
//   "Builtin/Circle"   a filled disc           "Builtin/Ring"    a ring a fifth of the radius thick
//   "Builtin/Arrow"    an arrow pointing up    "Builtin/SoftDisc" a disc fading out to its edge
//   "Builtin/RoundedRect" a square with rounded corners  "Builtin/WideRing" a ring a third of the radius thick
//   "Builtin/CornerCut" solid outside a quarter disc on the upper right corner (a screen corner's mask)
// All white on transparent, so the element's colour shows through, with smooth edges.
//   "Builtin/Palette/rrggbb-rrggbb-..." a row of opaque colour cells, four pixels each (FigureShapes.h)
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // rows bottom to top, four bytes a pixel
};

// The picture for a builtin name, or none when the name is not one of them.
std::optional<RgbaImage> BuiltinImage(const std::string& name);

}  // namespace engine
