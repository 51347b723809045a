#pragma once
// The floor-marking pulse of the reception and bed zones: over 0.1 s the canvas's local scale eases
// (1 - (1 - u)^2) from where it is to (target, target, target), one step per frame, ending exactly there.
#include "engine/routine/Routine.h"
#include "engine/scene/Transform.h"

namespace game {

inline constexpr float ZONE_CANVAS_SCALE_TIME = 0.1f;

engine::Routine ScaleZoneCanvas(engine::Ref<engine::Transform> canvas, float target);

}  // namespace game
