#pragma once
// A bed: where a patient lies and is treated. It holds the reference points of the people who come to it,
// its money stack, the needle prop of the shot treatment, and its zone. At its creation it registers as
// free and records its name in the preference store.
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "game/hospital/BedZone.h"
#include "game/zones/MoneyStack.h"

namespace game {

class NurseAIControl;
class PatientControl;

class Bed : public engine::Component {
    ENGINE_TYPE(Bed)
public:
    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    engine::Transform* PatientStart() const { return _patientStart.get(); }
    engine::Transform* NurseAIPos() const { return _nurseAIPos.get(); }
    engine::Transform* ERStop() const { return _eRStop.get(); }
    engine::Transform* ERTurn() const { return _eRTurn.get(); }
    PatientControl* CurrentPatient() const;
    engine::Animator* Needle() const { return _needle.get(); }
    bool IsNurseAIHere() const { return _isNurseAIHere; }
    game::BedZone* BedZone() const { return _bedZone.get(); }
    MoneyStack* moneyStack() const { return _moneyStack.get(); }

    void SetCurrentPatient(PatientControl* patient);
    // The current patient's payment flies from the bed onto its stack. Without a patient nothing is paid
    // (logged).
    void PayMoney();
    void SetNurseAI(bool isNurseAIHere) { _isNurseAIHere = isNurseAIHere; }
    // The hired nurse sent to this bed, walking to it or treating it; null when none is. A bed takes one
    // nurse at a time: two nurses sent to one nurse position keep each other from reaching it.
    NurseAIControl* AssignedNurseAI() const;
    void SetAssignedNurseAI(NurseAIControl* nurse);

private:
    engine::Ref<MoneyStack> _moneyStack;
    engine::Ref<engine::Transform> _patientStart;
    engine::Ref<engine::Transform> _nurseAIPos;
    engine::Ref<engine::Transform> _eRTurn;
    engine::Ref<engine::Transform> _eRStop;
    engine::Ref<PatientControl> _currentPatient;
    engine::Ref<engine::Animator> _needle;
    bool _isNurseAIHere = false;
    engine::Ref<NurseAIControl> _assignedNurseAI;
    engine::Ref<game::BedZone> _bedZone;
};

}  // namespace game
