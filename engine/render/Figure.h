#pragma once
// People drawn from parts instead of the scene's plain shapes. A character whose shapes include a body
// (an upright capsule at least 0.8 tall) with a head on it (a round sphere above the capsule) is drawn
// as a low-poly person of the same size and colours: the capsule, head and hair spheres, and a short
// cylinder for the legs are replaced by a torso with face and hair, two arms and two legs, each posed
// at its joint. What else the character carries (a cap, a belly, a bandaged stump, a prop) stays as
// the scene has it; a box where an arm or a leg would be takes that limb's place, so the missing
// limb of an injured patient shows. The material's name picks the clothes: a coat or a gown reaches
// the knees over bare legs or trousers, scrubs and uniforms come as one colour, a skeleton is all bone,
// an electrocuted one has its hair on end.
#include <cstddef>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Skeleton.h"

namespace engine {

// Looks among `items[first..]` for the parts of `character` (drawn under `world`, the Animator's
// object); when they make a person, marks them dropped, appends the person's parts and returns true.
bool AddFigure(std::vector<MeshItem>& items, size_t first, int character, const Matrix4x4& world, const LimbAngles& limbs);

}  // namespace engine
