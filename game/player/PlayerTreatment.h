#pragma once
// The treatment at a bed joins the player's step at fixed places. A component on the player's object
// that implements this interface is found by PlayerControl at creation and called there; without one the
// player walks and activates zones alone.
#include <string>

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

class PlayerTreatment {
public:
    virtual ~PlayerTreatment() = default;

    // Standing still in a zone past the stand time (every such frame).
    virtual void TreatmentStep() = 0;
    // Moving, or standing in no zone (every such frame).
    virtual void TreatmentCancel() = 0;

    // The bed-zone share of the trigger hooks, called after PlayerControl's own share:
    // entering any trigger, staying in a trigger on the "Zone" layer, leaving one on the "Zone" layer.
    virtual void OnEnterTrigger(engine::Collider& trigger) = 0;
    virtual void OnStayInZone(engine::Collider& trigger) = 0;
    virtual void OnLeaveZone(engine::Collider& trigger) = 0;

    // The bed being treated (null outside a bed zone with a patient) and its patient's illness.
    virtual engine::Transform* Bed() const = 0;
    virtual std::string IllnessToTreat() const = 0;
    virtual void StopTurningToBed() = 0;
};

}  // namespace game
