#pragma once
// The doctor's treatment animation, beside PlayerControl on the player's object: chooses and starts the
// treatment that matches the illness of the patient in the bed where the player stands, answers the
// treatment clips' events (the pill's flight, the needle, the electric discharge) with their sounds, ends
// the treatment when the bed's gauge is full, and hides the props when the treatment is broken off.
#include <string>

#include "game/hospital/TreatmentAnimControl.h"

namespace game {

class PlayerControl;

class PlayerAnimControl : public TreatmentAnimControl {
    ENGINE_TYPE(PlayerAnimControl)
public:
    void Methods(engine::MethodTable& m) override;
    void Awake() override;

    // Once per treatment, when the player has stood long enough in a bed zone whose bed has a patient.
    // An illness outside the table enters the treatment chosen last again.
    void PlayTreatmentAnimation();
    // The bed zone's OnGaugeFilled: stops the writing or cheering sound, plays the finish sound and lets
    // the controller leave the treatment state.
    void FinishTreatmentAnimation();

    // Events of the treatment clips.
    void PillJump();
    void HideNeedle();
    void ElectricDischarge();

    // The treatment state chosen last (empty until the first treatment).
    const std::string& CurrentTreatment() const { return _treatment; }

    engine::Transform* TreatedBed() const override;
    std::string TreatedIllness() const override;

private:
    PlayerControl* Player() const;

    mutable engine::Ref<PlayerControl> _playerControl;  // found on first use when added later
    std::string _treatment;
};

}  // namespace game
