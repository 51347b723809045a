#pragma once
// The Bezier formulas behind every arc flight of the game (banknotes, carried objects, props).
#include "engine/core/Vector3.h"

namespace game {

struct CustomLerp {
    // Quadratic Bezier from a to c with control point b; t is limited to [0, 1].
    static engine::Vector3 QuadraticLerp(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
                                         float t);
    // Cubic Bezier from a to d with control points b and c; t is limited to [0, 1].
    static engine::Vector3 CubicLerp(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& c,
                                     const engine::Vector3& d, float t);
    // The midpoint of a and b lifted by yOffset: the control point of an arc between them.
    static engine::Vector3 GetMidPoint(const engine::Vector3& a, const engine::Vector3& b, float yOffset);
};

}  // namespace game
