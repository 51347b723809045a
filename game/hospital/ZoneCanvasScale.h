#pragma once
// The floor-marking pulse of the reception and bed zones: over 0.1 s the canvas's local scale eases
// (1 - (1 - u)^2) from where it is to (target, target, target), one step per frame, ending exactly there.
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"

namespace game {

inline constexpr float ZONE_CANVAS_SCALE_TIME = 0.1f;
inline constexpr float ZONE_CANVAS_SCALE_IN = 1.2f;
inline constexpr float ZONE_CANVAS_SCALE_OUT = 1.0f;

engine::Routine ScaleZoneCanvas(engine::Ref<engine::Transform> canvas, float target);

// The zone's per-frame pulse: when the player has come in (or gone out) since `canvasScaled` was last
// changed, starts the scaling to 1.2 (or back to 1) on `zone` and flips the flag.
void PulseZoneCanvas(engine::Component& zone, engine::Canvas* canvas, bool playerHere, bool& canvasScaled);

}  // namespace game
