// The reception: its gauge fills while the player (or the receptionist) is there, a patient stands at the
// front slot and a bed is free; when full the front patient gets the first free bed and the desk pays.
#include "game/hospital/UnlockReceptionAI.h"
#include "tests/CaseNames.h"
#include "tests/game/hospital/HospitalTestSupport.h"

namespace game::test {
namespace {

class ReceptionTest : public HospitalTest {
protected:
    static constexpr float kGauge = 0.5f;
    const Vector3 kInZone{3.0f, 0.0f, 0.0f};

    void SetUp() override {
        HospitalTest::SetUp();
        MakePlayerAndManagers();
        MakeWalkInPools();
        MakePatientManager(3);
    }

    // Opens the reception through its desk (the first patient arrives) and waits until the patient
    // stands at the front slot.
    void OpenWithFrontPatient() {
        reception = MakeReception(kGauge);
        ASSERT_TRUE(patients->UnlockedReception());
        ASSERT_EQ(patients->QueueIndex(), 1);
        front = patients->PatientsToQueue()[0];
        ASSERT_TRUE(RunUntil([this] { return patients->PatientInQueueCheck(); }));
    }

    // Nobody in line: the patient the desk brought is sent away at once.
    void Admit() {
        for (PatientControl* patient : patients->PatientsToQueue()) patient->SetTarget(patients->DoorOut());
        while (patients->QueueIndex() > 0) {
            patients->PatientGetInQueue(patients->PatientsToQueue()[0]);
            patients->GetTopPatient();
        }
    }

    ReceptionParts reception;
    PatientControl* front = nullptr;
};

TEST_F(ReceptionTest, TheDeskPaysTheCheckInInBanknotesAndOpensTheReception) {
    reception = MakeReception(kGauge);
    EXPECT_EQ(reception.desk->money(), 3);  // Reception 30 / PerBill 10
    EXPECT_TRUE(patients->UnlockedReception());
    EXPECT_TRUE(patients->IsArrivalChainRunning());
}

TEST_F(ReceptionTest, AFullGaugeAdmitsTheFrontPatientToTheFirstFreeBed) {
    BedParts first = MakeBed("BedA", Vector3(6.0f, 0.0f, 4.0f));
    BedParts second = MakeBed("BedB", Vector3(6.0f, 0.0f, 8.0f));
    OpenWithFrontPatient();
    StandIn(kInZone);
    ASSERT_TRUE(RunUntil([this] { return front->GetBed() != nullptr; }, 2.0f));

    EXPECT_EQ(front->GetBed(), first.bed) << "the bed that became free first";
    EXPECT_EQ(front->Target(), first.bed->PatientStart());
    EXPECT_EQ(front->Phase(), PatientPhase::WalkingToBed);
    EXPECT_EQ(patients->QueueIndex(), 0);
    EXPECT_EQ(patients->FreeBeds(), (std::vector<Bed*>{second.bed})) << "the bed is reserved: in no register";
    EXPECT_FALSE(patients->IsOccupied(first.bed));
    EXPECT_EQ(reception.zone->GaugeFill(), 0.0f);
    EXPECT_EQ(audio->LastOneShot(audio->MoneyAudioSource()), audio->Clip(SFX::MONEY_CHECK_IN));
    ASSERT_TRUE(RunUntil([&] { return reception.stack->Count() == 3; }, 3.0f)) << "the desk pays 3 banknotes";
}

TEST_F(ReceptionTest, TheGaugeTakesItsTimeAndLeavingResetsIt) {
    MakeBed("BedA", Vector3(6.0f, 0.0f, 4.0f));
    OpenWithFrontPatient();
    StandIn(kInZone);
    Frames(5, kFrame);
    const float partial = reception.zone->GaugeFill();
    EXPECT_GT(partial, 0.0f);
    EXPECT_LT(partial, 1.0f);
    Leave();
    EXPECT_EQ(reception.zone->GaugeFill(), 0.0f);
    EXPECT_EQ(front->GetBed(), nullptr);
    EXPECT_EQ(patients->PatientAtSlot(0), front);
}

TEST_F(ReceptionTest, WithoutAFreeBedTheGaugeHoldsAndTheSignShows) {
    OpenWithFrontPatient();
    StandIn(kInZone);
    Run(2.0f);
    EXPECT_EQ(reception.zone->GaugeFill(), 0.0f);
    EXPECT_TRUE(reception.sign->enabled());
    EXPECT_EQ(patients->PatientAtSlot(0), front);
}

struct SignCase {
    const char* name;
    bool patientAtFront;
    bool freeBed;
    bool gaugeShown;
    bool signShown;
};

class ReceptionSignTest : public ReceptionTest, public ::testing::WithParamInterface<SignCase> {};

TEST_P(ReceptionSignTest, SignsFollowTheFrontSlotAndTheFreeBeds) {
    const SignCase& sign = GetParam();
    if (sign.freeBed) MakeBed("BedA", Vector3(6.0f, 0.0f, 4.0f));
    reception = MakeReception(kGauge);
    if (sign.patientAtFront) {
        ASSERT_TRUE(RunUntil([this] { return patients->PatientInQueueCheck(); }));
    } else {
        Admit();
    }
    // The gauge canvas shown, the sign the wrong way: the no-patient case hides the gauge canvas, the
    // no-bed case leaves it as it is.
    reception.gaugeCanvas->SetEnabled(true);
    reception.sign->SetEnabled(!sign.signShown);
    Frames(1, kFrame);
    EXPECT_EQ(reception.gaugeCanvas->enabled(), sign.gaugeShown);
    EXPECT_EQ(reception.sign->enabled(), sign.signShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReceptionSignTest,
                         ::testing::Values(SignCase{"NobodyAtTheFront", false, true, false, false},
                                           SignCase{"PatientAndBed", true, true, true, false},
                                           SignCase{"PatientNoBed", true, false, true, true}),
                         tests::ByName());

TEST_F(ReceptionTest, APatientStillWalkingToTheFrontSlotCannotBeAdmitted) {
    MakeBed("BedA", Vector3(6.0f, 0.0f, 4.0f));
    MakeBed("BedB", Vector3(6.0f, 0.0f, 8.0f));
    OpenWithFrontPatient();
    PatientControl* second = patients->SummonPatient(PoolID::Patient_Headache);
    ASSERT_TRUE(RunUntil([&] { return patients->PatientAtSlot(1) == second; }));
    reception.zone->UnlockReceptionAI();
    ASSERT_TRUE(RunUntil([this] { return front->GetBed() != nullptr; }, 2.0f));
    // The second patient now walks to the front: the gauge neither fills nor shows meanwhile.
    ASSERT_FALSE(patients->PatientInQueueCheck());
    Frames(2, kFrame);
    EXPECT_EQ(reception.zone->GaugeFill(), 0.0f);
    EXPECT_FALSE(reception.gaugeCanvas->enabled());
    ASSERT_TRUE(RunUntil([this] { return patients->PatientInQueueCheck(); }));
    ASSERT_TRUE(RunUntil([&] { return second->GetBed() != nullptr; }, 2.0f));
}

TEST_F(ReceptionTest, TheReceptionistAdmitsWithoutThePlayerAndSilently) {
    MakeBed("BedA", Vector3(6.0f, 0.0f, 4.0f));
    OpenWithFrontPatient();
    GameObject* hire = GameObject::CreateDetached("Receptionist");
    auto* unlock = hire->AddComponent<UnlockReceptionAI>();
    engine::ApplyFields(*unlock, {{"_receptionZone", "zone"}}, {{"zone", reception.zone->gameObject()}});
    Attach(hire);
    EXPECT_TRUE(reception.zone->ReceptionAIUnlocked());

    // Without the player the gauge fills in kGauge seconds and is never reset.
    Run(kGauge * 0.6f);
    EXPECT_GT(reception.zone->GaugeFill(), 0.5f);
    ASSERT_TRUE(RunUntil([this] { return front->GetBed() != nullptr; }, 1.0f));
    EXPECT_EQ(audio->LastOneShot(audio->MoneyAudioSource()), nullptr) << "the check-in sound needs the player";
}

// An emergency nurse takes the last free bed between the gauge filling and the admission: the front
// patient keeps its place, the gauge stays full, and the admission happens once a bed is free again.
TEST_F(ReceptionTest, ABedTakenBeforeTheAdmissionKeepsTheFrontPatientInLine) {
    BedParts bed = MakeBed("BedA", Vector3(6.0f, 0.0f, 4.0f));
    OpenWithFrontPatient();
    reception.zone->UnlockReceptionAI();
    ASSERT_TRUE(RunUntil([this] { return reception.zone->isGaugeFilled(); }, 2.0f));
    ASSERT_EQ(patients->GetFreeBed(), bed.bed);

    Frames(3, kFrame);
    EXPECT_EQ(front->GetBed(), nullptr);
    EXPECT_EQ(patients->PatientAtSlot(0), front);
    EXPECT_EQ(patients->PatientsToQueue(), (std::vector<PatientControl*>{front}));
    EXPECT_TRUE(reception.zone->isGaugeFilled());
    EXPECT_TRUE(reception.sign->enabled());
    EXPECT_EQ(reception.stack->Count() + reception.stack->InFlight(), 0) << "nothing is paid for no admission";

    patients->AddFreeBed(bed.bed);
    Frames(1, kFrame);
    EXPECT_EQ(front->GetBed(), bed.bed);
    EXPECT_EQ(patients->QueueIndex(), 0);
}

TEST_F(ReceptionTest, TheZoneMarkingGrowsWhileThePlayerIsInsideAndEndsAtOneAfterAShortVisit) {
    reception = MakeReception(kGauge);
    engine::Transform* marking = reception.zoneCanvas->transform();
    Teleport(player, kInZone);
    Run(0.3f);
    EXPECT_FLOAT_EQ(marking->localScale().x, 1.2f);
    EXPECT_TRUE(reception.zone->canvasScaled());

    Leave();
    Run(0.3f);
    EXPECT_FLOAT_EQ(marking->localScale().x, 1.0f);

    // In and out within 0.1 s: both pulses run, the later one finishes last.
    Teleport(player, kInZone);
    Frames(2, kFrame);
    Teleport(player, Vector3(15.0f, 0.0f, 15.0f));
    Run(0.3f);
    EXPECT_FLOAT_EQ(marking->localScale().x, 1.0f);
    EXPECT_FALSE(reception.zone->canvasScaled());
}

}  // namespace
}  // namespace game::test
