/*
 * Counts frame time into a gauge and hands over to the subclass once it is full. ProcessZone picks
 * the phase by _isGaugeFilled: ProcessGauge runs until the level reaches 1, then
 * PerformGaugeAction runs in each processed frame until the flag is cleared, which ResetGauge
 * does. The level is read back from the image when there is one and worked out from the timer
 * otherwise.
 */
#include "game/zones/GaugeZone.h"

#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/player/PlayerControl.h"
#include "game/player/PlayerManager.h"

namespace game {

void GaugeZone::Fields(engine::FieldVisitor& v) {
    Zone::Fields(v);
    v("_gaugeCanvas", _gaugeCanvas);
    v("_gauge", _gauge);
    v("GAUGE_MAX_TIME", GAUGE_MAX_TIME);
}

void GaugeZone::Awake() {
    Zone::Awake();
    // The negated comparison catches NaN as well as zero and negative values.
    if (!(GAUGE_MAX_TIME > 0.0f))
        engine::Debug::LogError(std::string(TypeName()) + " on '" + gameObject()->name +
                                "': GAUGE_MAX_TIME must be a positive number of seconds, got " +
                                std::to_string(GAUGE_MAX_TIME) + "; the gauge fills in one frame");
}

bool GaugeZone::CheckZoneCondition() {
    const PlayerManager* manager = PlayerManager::Instance();
    const PlayerControl* player = manager ? manager->Player() : nullptr;
    return _isPlayerHere && player && player->CanActivateZone();
}

void GaugeZone::ProcessZone() {
    if (_isGaugeFilled) {
        PerformGaugeAction();
    } else {
        ProcessGauge();
    }
}

float GaugeZone::GaugeFill() const {
    if (const engine::Image* gauge = _gauge.get()) return gauge->fillAmount();
    // Matches ProcessGauge for such a maximum: full as soon as some time has been counted, empty
    // before that.
    if (!(GAUGE_MAX_TIME > 0.0f)) return _gaugeTimer > 0.0f ? 1.0f : 0.0f;
    return engine::Mathf::Clamp01(_gaugeTimer / GAUGE_MAX_TIME);
}

void GaugeZone::ProcessGauge() {
    if (!CanProcessGauge()) return;
    _gaugeTimer += engine::Time::deltaTime;
    // A gauge time that is not positive would divide by zero: such a gauge is full at once.
    const float fill = GAUGE_MAX_TIME > 0.0f ? _gaugeTimer / GAUGE_MAX_TIME : 1.0f;
    if (engine::Image* gauge = _gauge.get()) gauge->SetFillAmount(fill);
    // The exact comparison relies on the clamped level: without an image, a maximum of 1 and a
    // timer going from 0.98 to 1.03 still give exactly 1.
    if (GaugeFill() == 1.0f) _isGaugeFilled = true;
}

// Timer, image and flag go back together; a flag left set would run the action again, and leftover
// time would give the next fill a head start.
void GaugeZone::ResetGauge() {
    _gaugeTimer = 0.0f;
    if (engine::Image* gauge = _gauge.get()) gauge->SetFillAmount(0.0f);
    _isGaugeFilled = false;
}

void GaugeZone::EnableZone() {
    if (engine::Canvas* canvas = _gaugeCanvas.get()) canvas->SetEnabled(true);
    Zone::EnableZone();
}

void GaugeZone::DisableZone() {
    if (engine::Canvas* canvas = _gaugeCanvas.get()) canvas->SetEnabled(false);
    Zone::DisableZone();
}

}  // namespace game
