#pragma once
// The reception's gauge zone: while the player stands in it (or always, once a receptionist is hired)
// its gauge fills as long as a patient stands at the front slot and a bed is free; when full, the front
// patient is given the first free bed and the desk pays.
#include "engine/ui/Canvas.h"
#include "game/zones/GaugeZone.h"

namespace game {

class ReceptionDesk;

class ReceptionZone : public GaugeZone {
    ENGINE_TYPE(ReceptionZone)
public:
    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;

    // Receptionist mode: the zone works without the player, for the rest of the scene.
    void UnlockReceptionAI() { _receptionAIUnlocked = true; }
    bool ReceptionAIUnlocked() const { return _receptionAIUnlocked; }
    bool canvasScaled() const { return _canvasScaled; }
    ReceptionDesk* receptionDesk() const;
    engine::Canvas* noMoreBedCanvas() const { return _noMoreBedCanvas.get(); }
    engine::Canvas* gaugeCanvas() const { return _gaugeCanvas.get(); }

protected:
    void Update() override;
    bool CheckZoneCondition() override;
    void PlayerLeavesZone() override;
    bool CanProcessGauge() override;
    // When the bed seen while filling was taken meanwhile, the gauge stays full and the front patient
    // stays in line until a bed is free again.
    void PerformGaugeAction() override;

private:
    void UpdateSigns();

    engine::Ref<ReceptionDesk> _receptionDesk;
    engine::Ref<engine::Canvas> _zoneCanvas;
    bool _canvasScaled = false;
    bool _receptionAIUnlocked = false;
    engine::Ref<engine::Canvas> _noMoreBedCanvas;
};

}  // namespace game
