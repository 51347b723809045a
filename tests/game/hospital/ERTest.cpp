// The emergency room: opening, the ambulance chain and its motion, the keypad keys, dispatching the
// emergency nurses, one emergency case from the ambulance to the patient lying in bed, and the cases in
// which a bed, a patient or the player's control is missing.
#include "engine/host/Snapshot.h"
#include "tests/game/hospital/ERTestSupport.h"

namespace game::test {
namespace {

using engine::KeyCode;

class EmergencyRoomTest : public ERTest {
protected:
    static inline const Vector3 kNursePost{-12.0f, 0.0f, 6.0f};
    static inline const Vector3 kBedPosition{-6.0f, 0.0f, 10.0f};

    // The managers, pools and patient manager; `beds` beds in a row from kBedPosition.
    void MakeHospital(int beds = 1) {
        MakePlayerAndManagers();
        MakeCameraManager();
        MakeERPools();
        MakePatientManager();
        for (int i = 0; i < beds; ++i)
            bedParts.push_back(
                MakeERBed("Bed" + std::to_string(i), kBedPosition + Vector3(4.0f * static_cast<float>(i), 0.0f, 0.0f)));
    }
    Bed* BedAt(int i) const { return bedParts.at(i).bed; }

    int ActiveAmbulances() const {
        int count = 0;
        for (const Pool& pool : pools->pools())
            if (pool.PoolID == PoolID::Ambulance)
                for (const auto& object : pool.Objects)
                    if (object && object->activeInHierarchy()) ++count;
        return count;
    }

    std::vector<BedParts> bedParts;
};

// ---- opening and the chain ----

TEST_F(EmergencyRoomTest, FirstOpeningEverBringsTheAmbulancePartWayAtNinetyPercentAndStartsTheShot) {
    MakeHospital();
    MakeER();
    NurseControl* nurse = MakeNurse("Nurse", kNursePost);

    ASSERT_TRUE(er->UnlockedER());
    AmbulanceControl* ambulance = er->Ambulance();
    ASSERT_NE(ambulance, nullptr);
    // The first spawn point lies beside the arrival path, 40 m along it.
    EXPECT_NEAR(ambulance->DistanceTraveled(), kArrivalLength - 20.0f, 0.1f);
    EXPECT_FLOAT_EQ(ambulance->Speed(), 0.9f * ambulance->MaxSpeed());
    EXPECT_EQ(ambulance->Phase(), AmbulancePhase::Arriving);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(ERManager::FIRST_AMBULANCE_KEY));
    EXPECT_TRUE(er->IsAmbulanceChainRunning());
    EXPECT_FALSE(CanControl()) << "the first-ambulance shot takes the control away at once";
    EXPECT_THAT(er->FreeNurses(), ::testing::ElementsAre(nurse));
    // After the delay the shot camera follows the ambulance.
    Run(0.6f);
    EXPECT_EQ(spawnCam->Priority, CameraManager::SHOT_PRIORITY);
    EXPECT_EQ(spawnCam->Follow.get(), ambulance->transform());
}

TEST_F(EmergencyRoomTest, LaterOpeningOnlyStartsTheChainWhoseFirstAmbulanceComesAfterAFullWait) {
    FirstAmbulanceShown();
    MakeHospital();
    MakeER({{"_minInterval", 3.0f}, {"_maxInterval", 3.0f}});
    MakeNurse("Nurse", kNursePost);

    EXPECT_TRUE(er->UnlockedER());
    EXPECT_EQ(er->Ambulance(), nullptr);
    EXPECT_TRUE(CanControl());
    Run(2.9f);
    EXPECT_EQ(er->Ambulance(), nullptr);
    Run(0.2f);
    ASSERT_NE(er->Ambulance(), nullptr);
    EXPECT_EQ(er->Ambulance()->PathIndex(), 0);
    EXPECT_LT(er->Ambulance()->DistanceTraveled(), 2.0f) << "a later ambulance enters at the start of its path";
}

TEST_F(EmergencyRoomTest, ManualModeNeverOpensButTheKeysStillCallAmbulances) {
    MakeHospital();
    MakeER({{"_isManual", true}});
    MakeNurse("Nurse", kNursePost);
    EXPECT_FALSE(er->UnlockedER());
    EXPECT_FALSE(er->IsAmbulanceChainRunning());
    Press(KeyCode::Keypad2);
    ASSERT_NE(er->Ambulance(), nullptr);
    EXPECT_EQ(er->CurrentPatientType(), PoolID::Patient_NoLeg);
}

// The room opens during the scene start, before the manager's own start step: one chain, not two.
TEST_F(EmergencyRoomTest, SceneStartRunsOneAmbulanceChain) {
    FirstAmbulanceShown();
    MakeHospital(0);
    MakeER({{"_minInterval", 2.0f}, {"_maxInterval", 2.0f}});
    MakeNurse("Nurse", kNursePost);  // opens the room before the manager's first frame
    ASSERT_TRUE(RunUntil([this] { return er->Ambulance() != nullptr; }, 3.0f));
    // Sent away at once: a second chain would call the next ambulance in the next frame.
    er->AmbulanceLeave();
    Run(1.0f);
    EXPECT_EQ(er->Ambulance(), nullptr) << "a second chain called an ambulance without its wait";
    Run(1.1f);
    EXPECT_NE(er->Ambulance(), nullptr) << "the chain calls again after its next wait";
}

TEST_F(EmergencyRoomTest, SceneSetOpenRoomStartsItsChainAtTheStartStep) {
    MakeHospital(0);
    MakeER({{"_unlockedER", true}, {"_minInterval", 1.0f}, {"_maxInterval", 1.0f}});
    EXPECT_FALSE(er->IsAmbulanceChainRunning());
    Frames(1, kFrame);
    EXPECT_TRUE(er->IsAmbulanceChainRunning());
    EXPECT_TRUE(RunUntil([this] { return er->Ambulance() != nullptr; }, 1.2f));
}

// ---- the ambulance ----

TEST_F(EmergencyRoomTest, AmbulanceBrakesOverTheLastTwentyMetresNeverBelowFiveAndWaitsAtTheBay) {
    MakeHospital(0);
    MakeER();
    er->CallAmbulance(0);
    AmbulanceControl* ambulance = er->Ambulance();
    ASSERT_NE(ambulance, nullptr);
    float lowest = 1e9f, highest = 0.0f;
    bool brakedTooEarly = false;
    while (ambulance->IsMoving()) {
        Frames(1, kFrame);
        if (!ambulance->IsMoving()) break;
        lowest = std::min(lowest, ambulance->Speed());
        highest = std::max(highest, ambulance->Speed());
        const float remaining = kArrivalLength - ambulance->DistanceTraveled();
        if (!ambulance->IsAccelerating() && remaining >= 20.0f + 15.0f * kFrame) brakedTooEarly = true;
        ASSERT_LT(engine::Time::time, 30.0f) << "the ambulance never reached the bay";
    }
    EXPECT_GE(lowest, AmbulanceControl::MIN_SPEED);
    EXPECT_FLOAT_EQ(highest, ambulance->MaxSpeed());
    EXPECT_FALSE(brakedTooEarly);
    EXPECT_LT((ambulance->transform()->position() - kBay).magnitude(), 0.15f);
    EXPECT_EQ(ambulance->Phase(), AmbulancePhase::Waiting);
    EXPECT_EQ(ambulance->PathIndex(), 1);
    EXPECT_EQ(ambulance->Speed(), 0.0f);
    EXPECT_TRUE(er->AmbulanceWaiting());

    // Sent on, it drives the departure path and returns to its pool at the end.
    er->AmbulanceLeave();
    EXPECT_EQ(er->Ambulance(), nullptr);
    EXPECT_EQ(ambulance->Phase(), AmbulancePhase::Leaving);
    ASSERT_TRUE(RunUntil([ambulance] { return !ambulance->gameObject()->activeSelf(); }, 15.0f));
    EXPECT_EQ(ambulance->transform()->parent(), poolParent->transform());
    EXPECT_LT((ambulance->transform()->position() - (kBay + Vector3(0.0f, 0.0f, 40.0f))).magnitude(), 0.15f);
}

TEST_F(EmergencyRoomTest, NextAmbulanceMayComeWhileThePreviousOneLeavesAndTheyShareThePool) {
    MakeHospital(0);
    MakeER();
    er->CallAmbulance(0);
    AmbulanceControl* first = er->Ambulance();
    ASSERT_TRUE(RunUntil([this] { return er->AmbulanceWaiting(); }, 15.0f));
    er->AmbulanceLeave();
    Frames(2, kFrame);
    er->CallAmbulance(1);
    AmbulanceControl* second = er->Ambulance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "the pool grows while the first one is still out";
    EXPECT_EQ(ActiveAmbulances(), 2);
    EXPECT_EQ(first->Phase(), AmbulancePhase::Leaving);
    EXPECT_EQ(second->Phase(), AmbulancePhase::Arriving);
}

TEST_F(EmergencyRoomTest, CallsWhileOneIsInServiceOrWithAnUnknownTypeAreRefused) {
    MakeHospital(0);
    MakeER();
    engine::LogCapture log;
    er->CallAmbulance(4);
    EXPECT_EQ(er->Ambulance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "patient type 4"));
    er->CallAmbulance(-1);
    EXPECT_EQ(er->Ambulance(), nullptr);
    er->CallAmbulance(2);
    AmbulanceControl* inService = er->Ambulance();
    er->CallAmbulance(3);
    EXPECT_EQ(er->Ambulance(), inService);
    EXPECT_EQ(er->CurrentPatientType(), PoolID::Patient_Electrocuted);
    EXPECT_EQ(ActiveAmbulances(), 1);
}

// ---- keypad keys ----

TEST_F(EmergencyRoomTest, KeypadKeysCallAnAmbulanceOfTheirTypeOnlyWhenNoneIsInService) {
    MakeHospital(0);
    MakeER();  // closed: the keys work without the room being open
    const struct {
        KeyCode key;
        const char* type;
    } cases[] = {{KeyCode::Keypad1, PoolID::Patient_NoArm},
                 {KeyCode::Keypad2, PoolID::Patient_NoLeg},
                 {KeyCode::Keypad3, PoolID::Patient_Electrocuted},
                 {KeyCode::Keypad4, PoolID::Patient_Pregnant}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Press(c.key);
        AmbulanceControl* called = er->Ambulance();
        ASSERT_NE(called, nullptr);
        EXPECT_EQ(er->CurrentPatientType(), c.type);
        // While it is in service every key is ignored.
        Press(c.key == KeyCode::Keypad1 ? KeyCode::Keypad2 : KeyCode::Keypad1);
        Press(KeyCode::Keypad0);
        EXPECT_EQ(er->Ambulance(), called);
        EXPECT_EQ(er->CurrentPatientType(), c.type);
        er->AmbulanceLeave();
    }
    Press(KeyCode::Keypad0);
    ASSERT_NE(er->Ambulance(), nullptr);
    EXPECT_THAT(er->ERPatientTypes(), ::testing::Contains(er->CurrentPatientType()));
    er->AmbulanceLeave();
    // Two keys in one frame: the first in the order 0, 1, 2, 3, 4 wins.
    engine::Input::SetKeyState(KeyCode::Keypad4, true);
    engine::Input::SetKeyState(KeyCode::Keypad2, true);
    Frames(1, kFrame);
    EXPECT_EQ(er->CurrentPatientType(), PoolID::Patient_NoLeg);
}

TEST(ERManagerIllness, PoolIdsGiveTheirIllnessAndAnythingElseTheEmptyOne) {
    const struct {
        const char* pool;
        const char* illness;
    } cases[] = {{"Patient_NoArm", "NoArm"},         {"Patient_NoLeg", "NoLeg"},
                 {"Patient_Electrocuted", "Electrocuted"}, {"Patient_Pregnant", "Pregnant"},
                 {"Patient_Headache", ""},           {"patient_noarm", ""},
                 {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(ERManager::ProcessIllness(c.pool), c.illness) << c.pool;
}

// ---- one emergency case ----

TEST_F(EmergencyRoomTest, OneCaseFromTheAmbulanceToThePatientLyingInBedAndTheNurseBackAtHerPost) {
    MakeHospital();
    MakeER({{"_isManual", true}});  // one ambulance, called here: no chain brings the next one
    NurseControl* nurse = MakeNurse("Nurse", kNursePost);
    Bed* bed = BedAt(0);
    er->CallAmbulance(0);

    // Dispatch: she reserves the bed at once and walks to the pick-up with her light on.
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() != NursePhase::AtPost; }, 12.0f));
    EXPECT_EQ(nurse->Phase(), NursePhase::ToAmbulance);
    EXPECT_FALSE(er->AmbulanceWaiting());
    EXPECT_TRUE(er->FreeNurses().empty());
    EXPECT_EQ(nurse->GetBed(), bed);
    EXPECT_FALSE(patients->IsFree(bed));
    EXPECT_FALSE(patients->IsOccupied(bed));
    EXPECT_TRUE(nurse->EmergencyLight()->activeSelf());

    // Pick-up: the patient of the ambulance's type boards the mobile bed; the one-time shot follows it.
    ASSERT_TRUE(RunUntil([nurse] { return nurse->CurrentPatient() != nullptr; }, 12.0f));
    PatientControl* patient = nurse->CurrentPatient();
    EXPECT_EQ(PoolOf(patient), PoolID::Patient_NoArm);
    EXPECT_EQ(patient->PatientIllness(), Illness::NoArm);
    EXPECT_EQ(patient->GetBed(), bed);
    EXPECT_EQ(patient->transform()->parent()->gameObject()->name, "MobileBed");
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(NurseControl::FIRST_ER_PATIENT_KEY));
    EXPECT_FALSE(CanControl());
    EXPECT_EQ(spawnCam->Follow.get(), patient->transform());

    // The ambulance leaves 0.8 s after the pick-up.
    AmbulanceControl* ambulance = er->Ambulance();
    ASSERT_NE(ambulance, nullptr);
    Run(0.7f);
    EXPECT_EQ(er->Ambulance(), ambulance);
    Run(0.15f);
    EXPECT_EQ(er->Ambulance(), nullptr);
    EXPECT_EQ(ambulance->Phase(), AmbulancePhase::Leaving);

    // At the bed she turns to yaw 90 and the patient rolls over.
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() == NursePhase::Transferring; }, 15.0f));
    EXPECT_LT((nurse->transform()->position() - bed->ERStop()->position()).sqrMagnitude(), 0.05f);
    // The roll starts once she has turned to the bed (the braking agent may turn her a little after).
    ASSERT_TRUE(RunUntil([patient, bed] { return patient->transform()->parent() == bed->PatientStart(); }, 0.2f));
    EXPECT_NEAR(Yaw(nurse->transform()), 90.0f, 3.0f);

    // Release: the bed is occupied by the patient, the nurse free again with her light off.
    ASSERT_TRUE(RunUntil([this, bed] { return patients->IsOccupied(bed); }, 5.0f));
    EXPECT_EQ(bed->CurrentPatient(), patient);
    EXPECT_EQ(nurse->Phase(), NursePhase::Returning);
    EXPECT_FALSE(nurse->EmergencyLight()->activeSelf());
    EXPECT_THAT(er->FreeNurses(), ::testing::ElementsAre(nurse));

    // Back at her post she turns outwards, to yaw 180, over a second.
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() == NursePhase::AtPost; }, 15.0f));
    Run(1.1f);
    EXPECT_NEAR(Yaw(nurse->transform()), 180.0f, 0.5f);
    // The 7.5 s shot of the first emergency patient has given control back by now.
    ASSERT_TRUE(RunUntil([this] { return CanControl(); }, 8.0f));
}

TEST_F(EmergencyRoomTest, WithoutAFreeBedTheNurseWaitsTheAmbulanceWaitsAndNoOtherIsCalled) {
    FirstAmbulanceShown();
    MakeHospital(0);
    MakeER({{"_minInterval", 0.5f}, {"_maxInterval", 0.5f}});
    NurseControl* nurse = MakeNurse("Nurse", kNursePost);
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() == NursePhase::WaitingForBed; }, 12.0f));
    AmbulanceControl* ambulance = er->Ambulance();
    Run(5.0f);
    EXPECT_EQ(nurse->Phase(), NursePhase::WaitingForBed);
    EXPECT_EQ(nurse->GetBed(), nullptr);
    EXPECT_FALSE(nurse->EmergencyLight()->activeSelf());
    EXPECT_EQ(er->Ambulance(), ambulance);
    EXPECT_EQ(ambulance->Phase(), AmbulancePhase::Waiting);
    EXPECT_EQ(ActiveAmbulances(), 1);

    // A bed that opens is taken in the next frame.
    Bed* bed = MakeERBed("LateBed", kBedPosition).bed;
    Frames(1, kFrame);
    EXPECT_EQ(nurse->GetBed(), bed);
    EXPECT_EQ(nurse->Phase(), NursePhase::ToAmbulance);
    EXPECT_FALSE(patients->BedCheck());
}

// The free-bed sample of her per-frame step is stale when the bed was taken since: she takes nothing
// that is not there and waits, rather than leaving with no bed.
TEST_F(EmergencyRoomTest, NurseWhoseSampledBedIsGoneWaitsForTheNextOne) {
    FirstAmbulanceShown();
    MakeHospital();
    MakeER();
    NurseControl* nurse = MakeNurse("Nurse", kNursePost);
    Frames(1, kFrame);
    ASSERT_TRUE(nurse->HasFreeBed());
    Bed* bed = patients->GetFreeBed();  // the reception takes it in the same frame
    nurse->GoToAmbulance();
    EXPECT_EQ(nurse->Phase(), NursePhase::WaitingForBed);
    EXPECT_EQ(nurse->GetBed(), nullptr);
    EXPECT_FALSE(nurse->IsMoving());
    Frames(3, kFrame);
    EXPECT_EQ(nurse->Phase(), NursePhase::WaitingForBed);
    patients->AddFreeBed(bed);
    Frames(1, kFrame);
    EXPECT_EQ(nurse->GetBed(), bed);
    EXPECT_EQ(nurse->Phase(), NursePhase::ToAmbulance);
}

TEST_F(EmergencyRoomTest, TheNurseWhoBecameFreeFirstIsDispatched) {
    FirstAmbulanceShown();
    MakeHospital(2);
    MakeER({{"_minInterval", 0.5f}, {"_maxInterval", 0.5f}});
    NurseControl* first = MakeNurse("NurseA", kNursePost);
    NurseControl* second = MakeNurse("NurseB", kNursePost + Vector3(0.0f, 0.0f, -2.0f));
    EXPECT_THAT(er->FreeNurses(), ::testing::ElementsAre(first, second));
    ASSERT_TRUE(RunUntil([first] { return first->Phase() != NursePhase::AtPost; }, 12.0f));
    EXPECT_EQ(second->Phase(), NursePhase::AtPost);
    EXPECT_THAT(er->FreeNurses(), ::testing::ElementsAre(second));
    EXPECT_EQ(first->GetBed(), BedAt(0)) << "the bed that became free first";
}

TEST_F(EmergencyRoomTest, ANurseIsNeverListedTwiceAsFree) {
    MakeHospital(0);
    MakeER({{"_isManual", true}});
    NurseControl* nurse = MakeNurse("Nurse", kNursePost);
    er->AddFreeNurse(nurse);
    er->AddFreeNurse(nullptr);
    EXPECT_THAT(er->FreeNurses(), ::testing::ElementsAre(nurse));
}

// A pool id without a pool gives no patient: the bed, the nurse and the bay are all given back.
TEST_F(EmergencyRoomTest, NoPatientAtTheAmbulanceDropsTheCaseWithNothingLost) {
    FirstAmbulanceShown();
    MakeHospital();
    MakeER({{"_isManual", true}, {"_eRPatientType", {"Patient_Unknown"}}});
    NurseControl* nurse = MakeNurse("Nurse", kNursePost);
    engine::LogCapture log;
    er->CallAmbulance(0);
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() == NursePhase::ToAmbulance; }, 12.0f));
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() == NursePhase::Returning; }, 12.0f));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Patient_Unknown"));
    EXPECT_TRUE(patients->IsFree(BedAt(0)));
    EXPECT_THAT(er->FreeNurses(), ::testing::ElementsAre(nurse));
    EXPECT_EQ(er->Ambulance(), nullptr) << "the empty ambulance leaves so the next one can come";
    EXPECT_FALSE(nurse->EmergencyLight()->activeSelf());
}

// ---- the first-ambulance sequence ----

// The nurse's post is far from the bay: she picks the patient up after the ambulance shot.
TEST_F(EmergencyRoomTest, FirstAmbulanceSequenceHoldsTheNurseViewUntilThePickUpShotWhenABedIsFree) {
    MakeHospital();
    MakeER();
    NurseControl* nurse = MakeNurse("Nurse", Vector3(12.0f, 0.0f, -12.0f));
    Run(4.0f);
    EXPECT_EQ(nurse->Phase(), NursePhase::ToAmbulance);
    EXPECT_FALSE(CanControl());
    EXPECT_EQ(nurseCam->Priority, CameraManager::NURSE_PRIORITY);
    ASSERT_TRUE(RunUntil([nurse] { return nurse->CurrentPatient() != nullptr; }, 15.0f));
    EXPECT_EQ(nurseCam->Priority, CameraManager::IDLE_PRIORITY) << "the patient's shot takes over at once";
    Run(7.4f);
    EXPECT_FALSE(CanControl());
    Run(0.2f);
    EXPECT_TRUE(CanControl());
    EXPECT_EQ(nurseCam->Priority, CameraManager::IDLE_PRIORITY);
}

// Her post is near the bay: the pick-up comes while the ambulance shot still runs, whose end would leave
// the nurse camera holding the view for good.
TEST_F(EmergencyRoomTest, PickUpDuringTheAmbulanceShotLeavesNoNurseViewBehind) {
    MakeHospital();
    MakeER();
    NurseControl* nurse = MakeNurse("Nurse", kBay + Vector3(3.0f, 0.0f, -3.0f));
    ASSERT_TRUE(RunUntil([nurse] { return nurse->CurrentPatient() != nullptr; }, 3.4f));
    const float pickUp = engine::Time::time;
    Run(3.6f - pickUp);
    EXPECT_EQ(nurseCam->Priority, CameraManager::IDLE_PRIORITY);
    EXPECT_FALSE(CanControl()) << "the patient's shot still runs";
    ASSERT_TRUE(RunUntil([this] { return CanControl(); }, 8.0f));
    EXPECT_NEAR(engine::Time::time - pickUp, 7.5f, 0.1f);
    EXPECT_EQ(nurseCam->Priority, CameraManager::IDLE_PRIORITY);
}

// No bed is free and the player has no control: the game gives the control back after the ambulance
// shot instead of waiting, frozen, for a bed nobody can free.
TEST_F(EmergencyRoomTest, FirstAmbulanceSequenceGivesControlBackWhenTheNurseMustWaitForABed) {
    MakeHospital(0);
    MakeER();
    NurseControl* nurse = MakeNurse("Nurse", kNursePost);
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() == NursePhase::WaitingForBed; }, 3.4f))
        << "the first ambulance arrives during its shot";
    Run(3.3f - engine::Time::time);
    EXPECT_FALSE(CanControl()) << "the ambulance shot itself keeps control";
    Run(0.4f);
    EXPECT_TRUE(CanControl());
    EXPECT_EQ(nurseCam->Priority, CameraManager::IDLE_PRIORITY);
    EXPECT_FALSE(er->IsHoldingFirstAmbulanceView());
    // The patient's own shot still comes at the pick-up, once a bed is free.
    MakeERBed("LateBed", kBedPosition);
    ASSERT_TRUE(RunUntil([nurse] { return nurse->CurrentPatient() != nullptr; }, 15.0f));
    Frames(1, kFrame);
    EXPECT_FALSE(CanControl());
    EXPECT_TRUE(RunUntil([this] { return CanControl(); }, 8.0f));
}

// ---- snapshot ----

TEST_F(EmergencyRoomTest, SnapshotShowsTheRoomTheAmbulanceAndBothKindsOfNurses) {
    FirstAmbulanceShown();
    MakeHospital();
    MakeER({{"_minInterval", 0.5f}, {"_maxInterval", 0.5f}});
    NurseControl* nurse = MakeNurse("Nurse", kNursePost);
    MakeHiredNurse("Hired", Vector3(8.0f, 0.0f, 8.0f));
    RegisterHospitalSnapshot();
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() == NursePhase::ToAmbulance; }, 12.0f));
    const nlohmann::json snapshot = engine::Snapshot::Take();
    engine::Snapshot::ClearSections();

    const nlohmann::json& room = snapshot.at("er");
    EXPECT_EQ(room.at("open"), true);
    EXPECT_EQ(room.at("waiting"), false);
    EXPECT_EQ(room.at("freeNurses"), nlohmann::json::array());
    EXPECT_EQ(room.at("ambulance").at("phase"), "waiting");
    EXPECT_EQ(room.at("ambulance").at("position").size(), 3u);
    ASSERT_EQ(room.at("nurses").size(), 1u);
    EXPECT_EQ(room.at("nurses")[0].at("phase"), "toAmbulance");
    EXPECT_EQ(room.at("nurses")[0].at("bed"), "Bed0");
    EXPECT_EQ(room.at("nurses")[0].at("patient"), nullptr);

    const nlohmann::json& nurses = snapshot.at("nurses");
    ASSERT_EQ(nurses.size(), 2u);
    EXPECT_EQ(nurses[0].at("kind"), "emergency");
    EXPECT_EQ(nurses[1].at("kind"), "hired");
    EXPECT_EQ(nurses[1].at("name"), "Hired");
    EXPECT_EQ(nurses[1].at("phase"), "atPost");
    EXPECT_EQ(nurses[1].at("bed"), nullptr);
}

}  // namespace
}  // namespace game::test
