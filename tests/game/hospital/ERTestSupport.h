#pragma once
// Emergency-room scenes built in code on top of the hospital scenes: the camera manager with its two shot
// cameras, the ambulance pool and its two straight paths to and from the bay, the emergency patient pools,
// emergency nurses with their post, pick-up point, mobile bed and light, hired nurses, and the doctor's
// treatment components on the player.
#include <string>
#include <vector>

#include "engine/anim/ControllerFile.h"
#include "engine/input/Input.h"
#include "engine/path/PathCreator.h"
#include "engine/path/Register.h"
#include "engine/view/Camera.h"
#include "engine/view/VirtualCamera.h"
#include "game/hospital/AmbulanceControl.h"
#include "game/hospital/ERManager.h"
#include "game/hospital/NurseAIAnimControl.h"
#include "game/hospital/NurseAIControl.h"
#include "game/hospital/NurseControl.h"
#include "game/hospital/PatientElect.h"
#include "game/hospital/PatientNoLimb.h"
#include "game/hospital/PatientPregnant.h"
#include "game/hospital/PlayerAnimControl.h"
#include "game/hospital/PlayerTreatmentControl.h"
#include "game/presentation/CameraManager.h"
#include "tests/game/hospital/HospitalTestSupport.h"

namespace game::test {

class ERTest : public HospitalTest {
protected:
    static constexpr int kAmbulanceLayer = 11;
    static constexpr int kERTurnLayer = 12;
    static constexpr int kPostLayer = 13;
    // The bay, where the arrival path ends and the departure path starts.
    static inline const Vector3 kBay{-16.0f, 0.0f, 12.0f};
    static constexpr float kArrivalLength = 60.0f;

    void SetUp() override {
        HospitalTest::SetUp();
        engine::Layers::names()[kAmbulanceLayer] = "Ambulance";
        engine::Layers::names()[kERTurnLayer] = "ERTurn";
        engine::Layers::names()[kPostLayer] = "NurseStartPos";
        engine::RegisterPathTypes();
    }
    void TearDown() override {
        engine::Input::ReleaseAllKeys();
        HospitalTest::TearDown();
    }

    // ---- cameras ----

    void MakeCameraManager() {
        GameObject* object = GameObject::CreateDetached("CameraManager");
        GameObject* scene = Child(object, "SceneCamera", Vector3(0.0f, 10.0f, -10.0f));
        scene->AddComponent<engine::Camera>();
        GameObject* spawn = Child(object, "FirstSpawnCam", Vector3::zero);
        spawnCam = spawn->AddComponent<engine::VirtualCamera>();
        spawnCam->Priority = CameraManager::IDLE_PRIORITY;
        GameObject* nurse = Child(object, "FirstNurseCam", Vector3::zero);
        nurseCam = nurse->AddComponent<engine::VirtualCamera>();
        nurseCam->Priority = CameraManager::IDLE_PRIORITY;
        cameras = object->AddComponent<CameraManager>();
        engine::ApplyFields(*cameras, {{"_cam", "scene"}, {"_firstSpawnCam", "spawn"}, {"_firstNurseCam", "nurse"}},
                            {{"scene", scene}, {"spawn", spawn}, {"nurse", nurse}});
        Attach(object);
    }

    // ---- pools ----

    // The ambulance template: fast enough that a test does not wait long for it.
    static GameObject* AmbulanceTemplate(float maxSpeed = 15.0f, float acceleration = 10.0f) {
        GameObject* object = GameObject::CreateDetached(PoolID::Ambulance);
        auto* ambulance = object->AddComponent<AmbulanceControl>();
        engine::ApplyFields(*ambulance, {{"MAX_SPEED", maxSpeed}, {"_acceleration", acceleration}});
        return object;
    }

    // Pools of the ambulance and the four emergency patients, plus the walk-in pools and banknotes.
    void MakeERPools(int ambulances = 1, int patientsEach = 1) {
        MakePools({{AmbulanceTemplate(), ambulances},
                   {PatientTemplate<PatientNoLimb>(PoolID::Patient_NoArm), patientsEach},
                   {PatientTemplate<PatientNoLimb>(PoolID::Patient_NoLeg), patientsEach},
                   {PatientTemplate<PatientElect>(PoolID::Patient_Electrocuted), patientsEach},
                   {PatientTemplate<PatientPregnant>(PoolID::Patient_Pregnant), patientsEach},
                   {PatientTemplate(PoolID::Patient_Stomachache), 1},
                   {PatientTemplate(PoolID::Patient_Headache), 1}});
    }

    // ---- the emergency room ----

    static engine::PathCreator* StraightPath(const std::string& name, const Vector3& from, const Vector3& to) {
        GameObject* object = GameObject::Create(name);
        auto* path = object->AddComponent<engine::PathCreator>();
        path->SetPoints({from, to}, false, true);
        return path;
    }

    // The manager with an arrival path of 60 m along +x ending at the bay and a departure path of 40 m
    // along +z from it; the first spawn point lies 40 m along the arrival path.
    ERManager* MakeER(nlohmann::json fields = {}) {
        arrival = StraightPath("ArrivalPath", kBay - Vector3(kArrivalLength, 0.0f, 0.0f), kBay);
        departure = StraightPath("DeparturePath", kBay, kBay + Vector3(0.0f, 0.0f, 40.0f));
        firstSpawn = Marker("AmbulanceFirstSpawn", kBay - Vector3(20.0f, 0.0f, -1.0f));
        GameObject* object = GameObject::CreateDetached("ERManager");
        er = object->AddComponent<ERManager>();
        fields["_paths"] = {"arrival", "departure"};
        fields["_ambulanceFirstSpawnPoint"] = "first";
        if (!fields.contains("_minInterval")) fields["_minInterval"] = 100.0f;
        if (!fields.contains("_maxInterval")) fields["_maxInterval"] = 100.0f;
        engine::ApplyFields(*er, fields,
                            {{"arrival", arrival->gameObject()}, {"departure", departure->gameObject()},
                             {"first", firstSpawn}});
        Attach(object);
        return er;
    }

    // Marks the first ambulance as already shown, so opening the room only starts the chain.
    static void FirstAmbulanceShown() { engine::PlayerPrefs::SetInt(ERManager::FIRST_AMBULANCE_KEY, 1); }

    // A bed with its ERTurn on the "ERTurn" layer, as the emergency nurse expects.
    BedParts MakeERBed(const std::string& name, const Vector3& position, float gaugeTime = 1.0f) {
        BedParts parts = MakeBed(name, position, gaugeTime);
        parts.bed->ERTurn()->gameObject()->layer = kERTurnLayer;
        return parts;
    }

    // An emergency nurse standing at her post, with the pick-up point by the bay. Her creation opens the
    // emergency room when it is closed.
    NurseControl* MakeNurse(const std::string& name, const Vector3& post) {
        GameObject* postMarker = Marker(name + "Post", post, kPostLayer);
        GameObject* pickUp = Marker(name + "PickUp", kBay + Vector3(1.0f, 0.0f, -2.0f), kAmbulanceLayer);
        GameObject* body = GameObject::CreateDetached(name);
        body->transform()->SetPosition(post);
        auto* agent = body->AddComponent<engine::NavMeshAgent>();
        agent->radius = 0.3f;
        agent->speed = 4.0f;
        GameObject* model = Child(body, "Model", Vector3::zero);
        model->AddComponent<engine::Animator>()->runtimeAnimatorController = Controller("Controllers/Nurse");
        GameObject* mobileBed = Child(body, "MobileBed", Vector3(0.0f, 0.0f, 1.0f));
        GameObject* patientPos = Child(mobileBed, "PatientPos", Vector3(0.0f, 0.5f, 0.0f));
        GameObject* light = Child(body, "EmergencyLight", Vector3(0.0f, 2.0f, 0.0f));
        light->SetActive(false);
        auto* nurse = body->AddComponent<NurseControl>();
        engine::ApplyFields(*nurse,
                            {{"_navAgent", "body"},
                             {"_startPos", "post"},
                             {"_patientPos", "patientPos"},
                             {"_ambulancePickUp", "pickUp"},
                             {"_emergencyLight", "light"}},
                            {{"body", body}, {"post", postMarker}, {"patientPos", patientPos}, {"pickUp", pickUp},
                             {"light", light}});
        Attach(body);
        return nurse;
    }

    // A hired nurse at her post with her treatment animation beside her behaviour.
    NurseAIControl* MakeHiredNurse(const std::string& name, const Vector3& post) {
        GameObject* postMarker = Marker(name + "Post", post, kPostLayer);
        GameObject* body = GameObject::CreateDetached(name);
        body->transform()->SetPosition(post);
        auto* agent = body->AddComponent<engine::NavMeshAgent>();
        agent->radius = 0.3f;
        agent->speed = 4.0f;
        body->AddComponent<engine::Animator>()->runtimeAnimatorController = Controller("Controllers/NurseAI");
        GameObject* pill = Child(body, "Pill", Vector3(0.3f, 1.2f, 0.3f));
        auto* nurse = body->AddComponent<NurseAIControl>();
        engine::ApplyFields(*nurse, {{"_navAgent", "body"}, {"_startPos", "post"}}, {{"body", body}, {"post", postMarker}});
        auto* anim = body->AddComponent<NurseAIAnimControl>();
        engine::ApplyFields(*anim, {{"_pill", "pill"}, {"_animSpeedMultiplier", 1.0f}, {"_treatmentObjects", {"pill"}}},
                            {{"pill", pill}});
        Attach(body);
        return nurse;
    }

    // The doctor's treatment on the player: its controller, the pill prop and the treatment component.
    void GiveDoctorTreatment(float animSpeedMultiplier = 1.0f) {
        GameObject* object = player->gameObject();
        auto* animator = object->GetComponent<engine::Animator>();
        if (!animator) animator = object->AddComponent<engine::Animator>();
        animator->runtimeAnimatorController = Controller("Controllers/Doctor");
        pill = GameObject::Create("Pill");
        pill->transform()->SetParent(object->transform(), false);
        pill->transform()->SetLocalPosition(Vector3(0.3f, 1.2f, 0.3f));
        doctor = object->AddComponent<PlayerAnimControl>();
        engine::ApplyFields(*doctor,
                            {{"_pill", "pill"}, {"_animSpeedMultiplier", animSpeedMultiplier}, {"_treatmentObjects", {"pill"}}},
                            {{"pill", pill}});
        treatment = object->AddComponent<PlayerTreatmentControl>();
    }

    static engine::Ref<engine::AnimatorController> Controller(const std::string& path) {
        return engine::Ref<engine::AnimatorController>(
            dynamic_cast<engine::AnimatorController*>(engine::Resources::LoadOrThrow(path)));
    }

    // ---- patients in bed ----

    // Takes a patient of `poolId` and lays it straight into `bed`, as if it had got into bed.
    PatientControl* LayInBed(Bed* bed, const std::string& poolId, const std::string& illness) {
        auto* patient = pools->GetObject(poolId)->GetComponent<PatientControl>();
        patient->InitPatient(illness);
        patient->SetBed(bed);
        patient->transform()->SetParent(bed->PatientStart(), false);
        patient->transform()->SetLocalPosition(Vector3::zero);
        EXPECT_EQ(patients->GetFreeBed(), bed) << "the bed to lay the patient in must be the first free one";
        bed->SetCurrentPatient(patient);
        patients->AddOccupiedBed(bed);
        return patient;
    }

    // Presses `key` for one frame.
    void Press(engine::KeyCode key) {
        engine::Input::SetKeyState(key, true);
        Frames(1, kFrame);
        engine::Input::SetKeyState(key, false);
        Frames(1, kFrame);
    }

    bool CanControl() const { return playerManager->CanControl(); }
    static float Yaw(const engine::Transform* transform) { return transform->eulerAngles().y; }

    CameraManager* cameras = nullptr;
    engine::VirtualCamera* spawnCam = nullptr;
    engine::VirtualCamera* nurseCam = nullptr;
    ERManager* er = nullptr;
    engine::PathCreator* arrival = nullptr;
    engine::PathCreator* departure = nullptr;
    GameObject* firstSpawn = nullptr;
    PlayerAnimControl* doctor = nullptr;
    PlayerTreatmentControl* treatment = nullptr;
    GameObject* pill = nullptr;
};

}  // namespace game::test
