#pragma once
// A hired nurse: treats patients without the player. She waits at her post; as soon as a bed holds a
// lying patient that no other nurse has taken, she takes the first such bed, walks to its nurse position,
// turns to the bed and treats (the bed zone's gauge fills as if the player stood there) with the doctor's
// treatment animations. When the gauge is full, or the bed's patient is gone, she walks back to her post
// or straight to the next such bed.
#include <string>

#include "game/hospital/Bed.h"
#include "game/hospital/NurseWalker.h"
#include "game/hospital/PatientControl.h"

namespace game {

class NurseAIAnimControl;

enum class NurseAIPhase { AtPost, WalkingToBed, TurningToBed, Treating, WalkingBack };
const char* NurseAIPhaseName(NurseAIPhase phase);

class NurseAIControl : public NurseWalker {
    ENGINE_TYPE(NurseAIControl)
public:
    static constexpr float BED_TURN_DURATION = 0.25f;
    static constexpr const char* MOVE_SPEED_PARAM = "moveSpeed";

    void Methods(engine::MethodTable& m) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // Stops treating and walks back to the post. Also the bed zone's OnGaugeFilled while she treats.
    void ReturnToPost();

    Bed* GetBed() const { return _bed.get(); }
    const std::string& IllnessToTreat() const { return _illnessToTreat; }
    PatientControl* CurrentPatient() const { return _currentPatient.get(); }
    bool GoingToBed() const { return _goingToBed; }
    bool IsTreatmentAnimPlaying() const { return _isTreatmentAnimPlaying; }
    NurseAIPhase Phase() const;

protected:
    void OnArrived(const std::string& targetLayer) override;

private:
    engine::Routine TurnToBed();
    // Leaves the bed: the zone no longer counts her and no longer calls her.
    void LeaveBed();

    engine::Ref<NurseAIAnimControl> _nurseAIAnimControl;
    bool _goingToBed = false;
    engine::Ref<PatientControl> _currentPatient;
    engine::Ref<Bed> _bed;
    std::string _illnessToTreat;
    bool _isTreatmentAnimPlaying = false;
    engine::RoutineHandle _turnToBed;
    bool _treating = false;  // for Phase(): marked at the bed and counted by its zone
};

}  // namespace game
