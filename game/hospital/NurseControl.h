#pragma once
// The emergency nurse. Free at her post; dispatched to a waiting ambulance she reserves the first free bed
// (checking and taking it in one step), walks to the ambulance with her light on, takes the patient onto
// her mobile bed, wheels it past the bed's turn point to its stop point, turns to the bed and lets the
// patient roll over; once it lies there she is free again and walks back to her post.
#include <string>

#include "game/hospital/Bed.h"
#include "game/hospital/NurseWalker.h"
#include "game/hospital/PatientControl.h"

namespace game {

enum class NursePhase { AtPost, WaitingForBed, ToAmbulance, PickingUp, ToBed, Transferring, Returning };
const char* NursePhaseName(NursePhase phase);

class NurseControl : public NurseWalker {
    ENGINE_TYPE(NurseControl)
public:
    static constexpr const char* FIRST_ER_PATIENT_KEY = "FirstERPatientSpawned";
    static constexpr float FIRST_PATIENT_SHOT_DURATION = 7.5f;
    static constexpr float FIRST_PATIENT_SHOT_DELAY = 0.0f;
    // She stands at the ambulance this long before it leaves and she wheels the patient away.
    static constexpr float PICK_UP_TIME = 0.8f;
    static constexpr float ALIGN_YAW = 90.0f;
    static constexpr float ALIGN_DURATION = 0.1f;
    static constexpr const char* AMBULANCE_LAYER = "Ambulance";
    static constexpr const char* TURN_LAYER = "ERTurn";
    static constexpr const char* MOVING_PARAM = "moving";

    void Fields(engine::FieldVisitor& v) override;
    void Methods(engine::MethodTable& m) override;
    void Awake() override;
    void Update() override;

    // Dispatched by the emergency room: starts MoveToAmbulance.
    void GoToAmbulance();
    // At the ambulance: takes the patient onto the mobile bed.
    void GetPatient();
    // The patient lies in the bed: light off, free again, back to the post.
    void ReturnToPost();

    NursePhase Phase() const { return _phase; }
    Bed* GetBed() const { return _bed.get(); }
    PatientControl* CurrentPatient() const { return _currentPatient.get(); }
    bool HasFreeBed() const { return _hasFreeBed; }
    bool FirstPatient() const { return _firstPatient; }
    engine::GameObject* EmergencyLight() const { return _emergencyLight.get(); }

protected:
    void OnArrived(const std::string& targetLayer) override;

private:
    engine::Routine MoveToAmbulance();
    engine::Routine MoveToBed();
    engine::Routine AlignWithBed();
    // Takes the first free bed if there is one, in the same step as the check.
    bool TakeFreeBed();
    // A case that cannot go on (no patient came out of the pool): the bed and the ambulance are given back
    // and she is free again, so nothing is lost from service.
    void AbandonCase();
    void ShowLight(bool show);
    void FirstPatientShot(PatientControl* patient);

    engine::Ref<engine::Transform> _patientPos;
    engine::Ref<engine::Transform> _ambulancePickUp;
    engine::Ref<PatientControl> _currentPatient;
    engine::Ref<Bed> _bed;
    bool _hasFreeBed = false;
    bool _firstPatient = true;
    engine::Ref<engine::GameObject> _emergencyLight;
    NursePhase _phase = NursePhase::AtPost;  // for the snapshot, tools and tests
};

}  // namespace game
