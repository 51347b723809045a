#pragma once
// The visible part of a Filled image: the polygon of its rectangle that `fillAmount` uncovers, as
// triangles with texture coordinates. Fill origins and directions are the interface's usual ones:
//   Horizontal  origin 0 left, 1 right          Vertical   origin 0 bottom, 1 top
//   Radial90    origin 0 bottom left, 1 top left, 2 top right, 3 bottom right (the corner it turns on)
//   Radial180   origin 0 bottom, 1 left, 2 top, 3 right (the edge whose middle it turns on)
//   Radial360   origin 0 bottom, 1 right, 2 top, 3 left (where the sweep starts; it turns on the centre)
// Clockwise is as seen on the screen.
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct FillVertex {
    Vector2 position;
    Vector2 uv;
};

// Triangles (three vertices each) covering the filled part of `rect`; `uvRect` is the texture part the
// whole rectangle shows. An amount of 0 or less gives nothing; 1 or more the whole rectangle.
std::vector<FillVertex> BuildFill(const Rect& rect, const Rect& uvRect, Image::FillMethod method, int origin,
                                  bool clockwise, float amount);

// The area the triangles cover, for checks.
float TriangleArea(const std::vector<FillVertex>& triangles);

}  // namespace engine
