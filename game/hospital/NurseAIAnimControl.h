#pragma once
// The hired nurse's treatment animation: the doctor's twin, reading the nurse's bed and illness. It plays
// no sounds, remembers no treatment (an illness outside the table asks for the state with the empty name,
// which the controller does not have), and only the animation data calls its finish and cancel.
#include <string>

#include "game/hospital/TreatmentAnimControl.h"

namespace game {

class NurseAIControl;

class NurseAIAnimControl : public TreatmentAnimControl {
    ENGINE_TYPE(NurseAIAnimControl)
public:
    void Methods(engine::MethodTable& m) override;
    void Awake() override;

    void PlayTreatmentAnimation();
    void FinishTreatmentAnimation();
    void PillJump();
    void HideNeedle();
    void ElectricDischarge() {}

    engine::Transform* TreatedBed() const override;
    std::string TreatedIllness() const override;

private:
    NurseAIControl* Nurse() const;

    mutable engine::Ref<NurseAIControl> _nurseAIControl;  // found on first use when added later
};

}  // namespace game
