#pragma once
// The player's treatment at a bed, joined to PlayerControl's step through the PlayerTreatment interface:
// standing in the zone of a bed that holds a patient, past the stand time, turns the player toward the
// bed and starts the treatment animation once per stand; moving or leaving cancels it. Entering a bed
// zone subscribes the doctor's FinishTreatmentAnimation to the zone's OnGaugeFilled, leaving it removes
// the subscription.
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "game/player/PlayerTreatment.h"

namespace game {

class BedZone;
class PlayerAnimControl;

class PlayerTreatmentControl : public engine::Component, public PlayerTreatment {
    ENGINE_TYPE(PlayerTreatmentControl)
public:
    static constexpr float TURN_DURATION = 0.25f;
    static constexpr const char* BED_ZONE_TAG = "BedZone";

    void Awake() override;
    void OnDisable() override;

    void TreatmentStep() override;
    void TreatmentCancel() override;
    void OnEnterTrigger(engine::Collider& trigger) override;
    void OnStayInZone(engine::Collider& trigger) override;
    void OnLeaveZone(engine::Collider& trigger) override;

    engine::Transform* Bed() const override { return _bed.get(); }
    std::string IllnessToTreat() const override { return _illnessToTreat; }
    // Clears the treatment flags of this stand and stops the turn toward the bed.
    void StopTurningToBed() override;

    bool IsTreatingPatient() const { return _isTreatingPatient; }
    bool IsTurningToBed() const { return _isTurningToBed; }
    bool IsTreatmentAnimPlaying() const { return _isTreatmentAnimPlaying; }
    bool IsTurnRunning() const { return _turnToBed.IsRunning(); }
    // The bed zones whose OnGaugeFilled calls the doctor's finish (each at most once).
    std::vector<game::BedZone*> SubscribedZones() const;

private:
    PlayerAnimControl* AnimControl();
    void StopTurn();
    void Subscribe(game::BedZone* zone);
    void Unsubscribe(game::BedZone* zone);
    engine::Routine TurnToBed();

    engine::Ref<PlayerAnimControl> _playerAnimControl;
    engine::Ref<engine::Transform> _bed;
    bool _isTreatingPatient = false;
    bool _isTurningToBed = false;
    std::string _illnessToTreat;
    bool _isTreatmentAnimPlaying = false;
    engine::RoutineHandle _turnToBed;
    std::vector<engine::Ref<game::BedZone>> _subscribedZones;
};

}  // namespace game
