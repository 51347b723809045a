#pragma once
// A zone with a fill gauge: it fills while the zone is processed and, once full, the subclass's action
// runs in the next processed frame.
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/zones/Zone.h"

namespace game {

class GaugeZone : public Zone {
public:
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    void EnableZone() override;
    void DisableZone() override;

    // The gauge's level in [0, 1], whether or not an image shows it.
    float GaugeFill() const;
    float gaugeTimer() const { return _gaugeTimer; }
    bool isGaugeFilled() const { return _isGaugeFilled; }

protected:
    bool CheckZoneCondition() override;
    void ProcessZone() override;
    virtual void ProcessGauge();
    virtual bool CanProcessGauge() { return true; }
    virtual void PerformGaugeAction() = 0;
    void ResetGauge();

    engine::Ref<engine::Canvas> _gaugeCanvas;
    engine::Ref<engine::Image> _gauge;
    float _gaugeTimer = 0.0f;
    float GAUGE_MAX_TIME = 1.0f;
    float _gaugeTimerMultiplier = 1.0f;  // kept for the scene's tuning; the gauge fills at one second per second
    bool _isGaugeFilled = false;
};

}  // namespace game
