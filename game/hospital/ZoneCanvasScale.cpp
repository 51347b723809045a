/*
 * Detects a change in the player's presence and answers it with a short scaling coroutine that
 * runs on the zone component.
 */
#include "game/hospital/ZoneCanvasScale.h"

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"

namespace game {

engine::Routine ScaleZoneCanvas(engine::Ref<engine::Transform> canvas, float target) {
    if (!canvas) co_return;
    const engine::Vector3 start = canvas->localScale();
    const engine::Vector3 end(target, target, target);
    float elapsed = 0.0f;
    while (elapsed < ZONE_CANVAS_SCALE_TIME) {
        if (!canvas) co_return;
        const float u = elapsed / ZONE_CANVAS_SCALE_TIME;
        // Fast at first, then slowing: at half the time u = 0.5 gives 0.75, so a canvas going from
        // 1 to 1.2 is already at 1.15.
        const float eased = engine::Mathf::Clamp01(1.0f - (1.0f - u) * (1.0f - u));
        canvas->SetLocalScale(start + (end - start) * eased);
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime;
    }
    if (canvas) canvas->SetLocalScale(end);
}

void PulseZoneCanvas(engine::Component& zone, engine::Canvas* canvas, bool playerHere, bool& canvasScaled) {
    if (playerHere == canvasScaled) return;
    const float target = playerHere ? ZONE_CANVAS_SCALE_IN : ZONE_CANVAS_SCALE_OUT;
    if (canvas) zone.StartCoroutine(ScaleZoneCanvas(engine::Ref<engine::Transform>(canvas->transform()), target));
    // Updated even without a canvas, so each arrival or departure is handled once.
    canvasScaled = playerHere;
}

}  // namespace game
