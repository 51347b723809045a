// The walk-in line: arrivals, queue slots, moving up, the arrival chain, the first patient's shot and
// the debug keys.
#include "game/presentation/CameraManager.h"
#include "tests/CaseNames.h"
#include "tests/game/hospital/HospitalTestSupport.h"

namespace game::test {
namespace {

class PatientLineTest : public HospitalTest {
protected:
    void SetUp() override {
        HospitalTest::SetUp();
        MakePlayerAndManagers();
        MakeWalkInPools();
    }

    // Every patient of the line has arrived at its slot.
    bool LineSettled() const {
        const auto line = patients->PatientsToQueue();
        for (size_t i = 0; i < line.size(); ++i)
            if (patients->PatientAtSlot(static_cast<int>(i)) != line[i]) return false;
        return true;
    }

    engine::Transform* Slot(int i) const { return GameObject::Find("Slot" + std::to_string(i))->transform(); }

    // Takes the front patient out of the line and sends it out of the way, as an admission would.
    PatientControl* Admit() {
        PatientControl* front = patients->GetTopPatient();
        if (front) front->SetTarget(patients->DoorOut());
        return front;
    }
};

TEST_F(PatientLineTest, ArrivalsTakeTheNextSlotAndRegisterThereOnArrival) {
    MakePatientManager(3);
    PatientControl* first = patients->SummonPatient(PoolID::Patient_Headache);
    PatientControl* second = patients->SummonPatient(PoolID::Patient_Stomachache);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    EXPECT_EQ(first->PatientNum(), 0);
    EXPECT_EQ(second->PatientNum(), 1);
    EXPECT_EQ(patients->QueueIndex(), 2);
    EXPECT_EQ(first->Target(), Slot(0));
    EXPECT_EQ(second->Target(), Slot(1));
    EXPECT_EQ(first->PatientIllness(), "Basic");
    EXPECT_EQ(first->Money(), 5);  // Basic 50 / PerBill 10
    EXPECT_EQ(PoolOf(second), PoolID::Patient_Stomachache);
    // Placed at the spawn point; nobody stands at the front slot yet.
    EXPECT_LT((first->transform()->position() - Vector3(-6.0f, 0.0f, -6.0f)).magnitude(), 0.3f);
    EXPECT_FALSE(patients->PatientInQueueCheck());
    EXPECT_EQ(first->Phase(), PatientPhase::WalkingToSlot);

    ASSERT_TRUE(RunUntil([&] { return LineSettled(); }));
    EXPECT_TRUE(patients->PatientInQueueCheck());
    EXPECT_EQ(first->Phase(), PatientPhase::Queueing);
    EXPECT_LT((first->transform()->position() - Slot(0)->position()).sqrMagnitude(), 0.05f);
}

TEST_F(PatientLineTest, TakingTheFrontPatientMovesTheOthersUpAndTheFrontWaitsForTheNewcomer) {
    MakePatientManager(3);
    PatientControl* a = patients->SummonPatient(PoolID::Patient_Headache);
    PatientControl* b = patients->SummonPatient(PoolID::Patient_Headache);
    PatientControl* c = patients->SummonPatient(PoolID::Patient_Stomachache);
    ASSERT_TRUE(RunUntil([&] { return LineSettled(); }));

    EXPECT_EQ(Admit(), a);
    EXPECT_EQ(patients->QueueIndex(), 2);
    EXPECT_EQ(b->PatientNum(), 0);
    EXPECT_EQ(c->PatientNum(), 1);
    EXPECT_EQ(b->Target(), Slot(0));
    EXPECT_EQ(c->Target(), Slot(1));
    EXPECT_EQ(patients->PatientsToQueue(), (std::vector<PatientControl*>{b, c}));
    // The entries are not shifted: the front stays empty until b has walked there; the last is cleared.
    EXPECT_FALSE(patients->PatientInQueueCheck());
    EXPECT_EQ(patients->PatientAtSlot(2), nullptr);
    EXPECT_EQ(patients->GetTopPatient(), nullptr) << "a patient still walking to the front slot was taken";

    ASSERT_TRUE(RunUntil([&] { return patients->PatientInQueueCheck(); }));
    EXPECT_EQ(patients->PatientAtSlot(0), b);
    ASSERT_TRUE(RunUntil([&] { return LineSettled(); }));
    EXPECT_EQ(patients->PatientAtSlot(1), c);
}

// The turn toward the slot starts within a metre of it, while the patient still walks, lasts one second
// and ends on the slot's rotation with the agent turning the body again, arrived or not.
TEST_F(PatientLineTest, TheApproachTurnStartsAMetreAwayAndLastsOneSecond) {
    MakePatientManager(3);
    PatientControl* patient = patients->SummonPatient(PoolID::Patient_Headache);
    ASSERT_FALSE(patient->TurnToReceptionDone());
    ASSERT_TRUE(RunUntil([&] { return patient->TurnToReceptionDone(); }));
    const float distance = (patient->transform()->position() - Slot(0)->position()).magnitude();
    EXPECT_LT(distance, 1.1f);
    EXPECT_GT(distance, 0.3f) << "the turn starts before the arrival";
    EXPECT_TRUE(patient->IsMoving());
    EXPECT_FALSE(patient->NavAgent()->updateRotation());

    Run(1.02f);
    EXPECT_FALSE(patient->IsMoving());
    EXPECT_NEAR(engine::Quaternion::Angle(patient->transform()->rotation(), Slot(0)->rotation()), 0.0f, 0.5f);
    EXPECT_TRUE(patient->NavAgent()->updateRotation());

    // The second patient of the object's life would turn again; this one never does.
    ASSERT_NE(patients->SummonPatient(PoolID::Patient_Headache), nullptr);
}

TEST_F(PatientLineTest, AFullLineRefusesFurtherArrivals) {
    MakePatientManager(2);
    ASSERT_NE(patients->SummonPatient(PoolID::Patient_Headache), nullptr);
    ASSERT_NE(patients->SummonPatient(PoolID::Patient_Headache), nullptr);
    engine::LogCapture log;
    EXPECT_EQ(patients->SummonPatient(PoolID::Patient_Headache), nullptr);
    EXPECT_EQ(patients->QueueIndex(), 2);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "the line is full"));
}

TEST_F(PatientLineTest, TheChainWaitsWhileTheLineIsFullThenStartsAFreshWait) {
    MakePatientManager(2, {{"_minInterval", 1.0f}, {"_maxInterval", 1.0f}, {"_unlockedReception", true}});
    Frames(1, kFrame);
    EXPECT_TRUE(patients->IsArrivalChainRunning());
    EXPECT_EQ(patients->QueueIndex(), 0);
    Run(1.05f);
    EXPECT_EQ(patients->QueueIndex(), 1);
    Run(1.0f);
    EXPECT_EQ(patients->QueueIndex(), 2);
    // Full: no arrival however long the line stays full.
    Run(5.0f);
    EXPECT_EQ(patients->QueueIndex(), 2);
    ASSERT_TRUE(RunUntil([&] { return LineSettled(); }));
    ASSERT_NE(Admit(), nullptr);
    // The chain summoned in the frame the line had room, then waits a whole interval again.
    Frames(2, kFrame);
    EXPECT_EQ(patients->QueueIndex(), 2);
    EXPECT_TRUE(patients->IsArrivalChainRunning());
}

TEST_F(PatientLineTest, TheNextArrivalAfterAFullLineComesAfterAFreshRandomWait) {
    MakePatientManager(1, {{"_minInterval", 5.0f}, {"_maxInterval", 5.0f}, {"_unlockedReception", true}});
    Run(5.05f);
    ASSERT_EQ(patients->QueueIndex(), 1);
    Run(8.0f);  // the next wait is long over: the chain waits for room
    ASSERT_TRUE(LineSettled());
    ASSERT_NE(Admit(), nullptr);
    Frames(1, kFrame);
    EXPECT_EQ(patients->QueueIndex(), 1) << "the waiting chain summons in the first frame with room";
    const float summoned = engine::Time::time;

    // The walk to the slot is shorter than the interval; admitted at once, the line stays empty until
    // a whole fresh wait has passed since that arrival.
    ASSERT_TRUE(RunUntil([&] { return LineSettled(); }));
    ASSERT_LT(engine::Time::time - summoned, 4.5f);
    ASSERT_NE(Admit(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return patients->QueueIndex() == 1; }, 6.0f));
    EXPECT_NEAR(engine::Time::time - summoned, 5.0f, 0.05f);
}

// The reception desk created while the scene loads opens the reception before the manager's start step,
// which finds the reception open: one chain, not two.
TEST_F(PatientLineTest, ASceneStartRunsOneArrivalChain) {
    MakePatientManager(5, {{"_minInterval", 1.0f}, {"_maxInterval", 1.0f}});
    MakeBed("Bed1", Vector3(6.0f, 0.0f, 6.0f));
    MakeReception();
    ASSERT_TRUE(patients->UnlockedReception());
    EXPECT_EQ(patients->QueueIndex(), 1) << "the first patient arrives when the reception opens";
    Run(1.05f);
    EXPECT_EQ(patients->QueueIndex(), 2);
    Run(1.0f);
    EXPECT_EQ(patients->QueueIndex(), 3) << "one patient per interval";
}

TEST_F(PatientLineTest, ManualModeNeverOpensTheReception) {
    MakePatientManager(3, {{"_isManual", true}, {"_minInterval", 0.5f}, {"_maxInterval", 0.5f}});
    patients->UnlockReception();
    Run(2.0f);
    EXPECT_FALSE(patients->UnlockedReception());
    EXPECT_FALSE(patients->IsArrivalChainRunning());
    EXPECT_EQ(patients->QueueIndex(), 0);
}

TEST_F(PatientLineTest, TheFirstPatientIsShownOncePerInstallation) {
    GameObject* camObject = GameObject::CreateDetached("CameraManager");
    auto* shotCam = GameObject::Create("ShotCam")->AddComponent<engine::VirtualCamera>();
    auto* camera = camObject->AddComponent<CameraManager>();
    engine::ApplyFields(*camera, {{"_firstSpawnCam", "shot"}}, {{"shot", shotCam->gameObject()}});
    Attach(camObject);
    MakePatientManager(3);

    patients->UnlockReception();
    ASSERT_EQ(patients->QueueIndex(), 1);
    PatientControl* first = patients->PatientsToQueue()[0];
    EXPECT_LT((first->transform()->position() - Vector3(-6.0f, 0.0f, -2.0f)).magnitude(), 0.3f);
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("FirstPatientSpawned"));
    EXPECT_EQ(shotCam->Follow.get(), first->transform());
    EXPECT_FALSE(playerManager->CanControl()) << "the shot takes control away at once";
    Run(3.6f);
    EXPECT_TRUE(playerManager->CanControl());

    // A later opening (another game start) places the first patient without the shot.
    shotCam->Follow = nullptr;
    PatientControl* again = patients->SummonPatient(PoolID::Patient_Headache);
    ASSERT_NE(again, nullptr);
    patients->SummonFirstPatient(PoolID::Patient_Headache);
    EXPECT_EQ(shotCam->Follow.get(), nullptr);
    EXPECT_TRUE(playerManager->CanControl());
}

struct DebugKeyCase {
    const char* name;
    engine::KeyCode key;
    const char* pool;  // empty: either walk-in pool
};

class PatientDebugKeyTest : public PatientLineTest, public ::testing::WithParamInterface<DebugKeyCase> {};

TEST_P(PatientDebugKeyTest, ADigitKeySummonsOnePatientAtTheSpawnPoint) {
    MakePatientManager(3, {{"_isManual", true}});
    engine::Input::SetKeyState(GetParam().key, true);
    Frames(1, kFrame);
    engine::Input::SetKeyState(GetParam().key, false);
    Frames(1, kFrame);
    ASSERT_EQ(patients->QueueIndex(), 1);
    const std::string pool = PoolOf(patients->PatientsToQueue()[0]);
    if (*GetParam().pool) {
        EXPECT_EQ(pool, GetParam().pool);
    } else {
        EXPECT_TRUE(pool == PoolID::Patient_Headache || pool == PoolID::Patient_Stomachache) << pool;
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, PatientDebugKeyTest,
                         ::testing::Values(DebugKeyCase{"ZeroAnyWalkIn", engine::KeyCode::Alpha0, ""},
                                           DebugKeyCase{"OneStomachache",
                                                        engine::KeyCode::Alpha1, PoolID::Patient_Stomachache},
                                           DebugKeyCase{"TwoHeadache",
                                                        engine::KeyCode::Alpha2, PoolID::Patient_Headache}),
                         tests::ByName());

TEST_F(PatientLineTest, DebugKeysDoNothingOnAFullLine) {
    MakePatientManager(1, {{"_isManual", true}});
    ASSERT_NE(patients->SummonPatient(PoolID::Patient_Headache), nullptr);
    engine::LogCapture log;
    engine::Input::SetKeyState(engine::KeyCode::Alpha1, true);
    Frames(1, kFrame);
    engine::Input::SetKeyState(engine::KeyCode::Alpha1, false);
    EXPECT_EQ(patients->QueueIndex(), 1);
    EXPECT_FALSE(log.Contains(engine::LogType::Error, "the line is full")) << "the key should be ignored, not tried";
}

TEST_F(PatientLineTest, APoolWithoutPatientsIsReportedAndLeavesTheLineAlone) {
    MakePatientManager(3);
    engine::LogCapture log;
    EXPECT_EQ(patients->SummonPatient("Patient_Nobody"), nullptr);
    EXPECT_EQ(patients->QueueIndex(), 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "Patient_Nobody"));
}

}  // namespace
}  // namespace game::test
