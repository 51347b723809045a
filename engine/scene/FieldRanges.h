#pragma once
// The ranges that scene-set numbers are held to where a library or the engine misbehaves beyond them
// (see FieldRange). Numbers of every field must in any case fit the field's type.
#include "engine/scene/Fields.h"

namespace engine {

// How far from the origin anything in a scene may reach, in world units. Single-precision numbers still
// resolve about a millimetre there, which the 2D physics (Box2D) and the navigation mesh (Recast) need;
// far beyond it their shapes collapse and the libraries abort.
inline constexpr double kWorldExtent = 10000.0;

inline constexpr FieldRange kWorldRange{-kWorldExtent, kWorldExtent,
                                        "positions, sizes and scales stay within 10000 world units"};
// Navigation agents: their size sets the crowd's search grid and the mesh's clearance.
inline constexpr FieldRange kAgentSizeRange{0.0, 100.0, "an agent's size is 0 to 100 world units"};
// The navigation mesh's cell on the floor: finer cells make a grid too large, coarser ones no mesh.
inline constexpr FieldRange kCellSizeRange{0.01, 10.0, "a navigation cell is 0.01 to 10 world units"};
// Speeds and accelerations, in world units (or degrees) per second.
inline constexpr FieldRange kSpeedRange{0.0, 100000.0, "speeds and accelerations are 0 to 100000 per second"};
// Objects made at load: a count is bounded so that a typing error cannot fill memory.
inline constexpr FieldRange kObjectCountRange{0.0, 10000.0, "counts of objects made at once are 0 to 10000"};

}  // namespace engine
