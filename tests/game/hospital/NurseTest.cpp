// Hired nurses: walking to the first occupied bed, the turn before the treatment, treating with the
// doctor's animations (silently), returning when the gauge is full or the patient is gone, reassignment,
// one bed to a nurse, and a nurse and the player at the same bed.
#include "tests/game/hospital/ERTestSupport.h"

namespace game::test {
namespace {

// Runs routines for a test, started before the nurse's own so that they resume first in a frame.
class RoutineHost : public engine::Component {
    ENGINE_TYPE(RoutineHost)
};

// Takes the patient out of `bed` in the frame in which the nurse's turn toward it ends, just before the
// turn's last step: the treatment ended during her turn in a way her per-frame step has not seen yet.
engine::Routine TakePatientAsTheTurnEnds(NurseAIControl* nurse, Bed* bed, PatientManager* manager) {
    while (nurse->Phase() != NurseAIPhase::TurningToBed) co_await engine::NextFrame();
    // The turn resumes once a frame from the next one on and ends at the 13th (0.26 s of 0.02 s frames).
    for (int i = 0; i < 13; ++i) co_await engine::NextFrame();
    bed->SetCurrentPatient(nullptr);
    manager->RemoveOccupiedBed(bed);
}

class HiredNurseTest : public ERTest {
protected:
    static inline const Vector3 kPost{8.0f, 0.0f, -6.0f};

    void MakeWard(int beds = 1, float gaugeTime = 1.0f) {
        MakePlayerAndManagers();
        MakeERPools(1, 2);
        MakePatientManager();
        for (int i = 0; i < beds; ++i)
            wards.push_back(MakeBed("Bed" + std::to_string(i), Vector3(-4.0f + 5.0f * static_cast<float>(i), 0.0f, 6.0f),
                                    gaugeTime));
    }
    Bed* BedAt(int i) const { return wards.at(i).bed; }
    BedZone* ZoneAt(int i) const { return wards.at(i).zone; }

    static std::string StateOf(const NurseAIControl* nurse) {
        return nurse->GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).name;
    }

    std::vector<BedParts> wards;
};

TEST_F(HiredNurseTest, TreatsTheFirstOccupiedBedAfterHerTurnAndWalksBackWhenTheGaugeIsFull) {
    MakeWard();
    NurseAIControl* nurse = MakeHiredNurse("Hired", kPost);
    PatientControl* patient = LayInBed(BedAt(0), PoolID::Patient_NoArm, Illness::NoArm);
    Frames(1, kFrame);
    EXPECT_TRUE(nurse->GoingToBed());
    EXPECT_EQ(nurse->GetBed(), BedAt(0));
    EXPECT_EQ(nurse->Target(), BedAt(0)->NurseAIPos());
    EXPECT_TRUE(patients->IsOccupied(BedAt(0))) << "the bed stays in the register";

    // Nothing fills on her account until her 0.25 s turn is over.
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() == NurseAIPhase::TurningToBed; }, 10.0f));
    const float turnStart = engine::Time::time;
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() == NurseAIPhase::Treating; }, 1.0f));
    EXPECT_NEAR(engine::Time::time - turnStart, NurseAIControl::BED_TURN_DURATION, 2.5f * kFrame);
    EXPECT_EQ(ZoneAt(0)->GaugeFill(), 0.0f);
    EXPECT_TRUE(BedAt(0)->IsNurseAIHere());
    EXPECT_EQ(ZoneAt(0)->OnGaugeFilledCount(), 1);
    EXPECT_EQ(nurse->CurrentPatient(), patient);
    EXPECT_EQ(nurse->IllnessToTreat(), Illness::NoArm);
    // She faces the bed.
    const Vector3 toBed = BedAt(0)->transform()->position() - nurse->transform()->position();
    EXPECT_GT(Vector3::Dot(nurse->transform()->forward(), Vector3(toBed.x, 0.0f, toBed.z).normalized()), 0.999f);
    Frames(1, kFrame);
    EXPECT_EQ(StateOf(nurse), Treatment::PillTreatment);
    EXPECT_GT(ZoneAt(0)->GaugeFill(), 0.0f);

    // Full gauge: the patient gets up and she leaves the bed.
    ASSERT_TRUE(RunUntil([patient] { return patient->Phase() == PatientPhase::Treated; }, 1.2f));
    EXPECT_FALSE(nurse->GoingToBed());
    EXPECT_EQ(nurse->GetBed(), nullptr);
    EXPECT_FALSE(nurse->IsTreatmentAnimPlaying());
    EXPECT_FALSE(BedAt(0)->IsNurseAIHere());
    EXPECT_EQ(ZoneAt(0)->OnGaugeFilledCount(), 0);
    EXPECT_EQ(nurse->Target(), nurse->StartPos());
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() == NurseAIPhase::AtPost; }, 10.0f));
    Run(1.1f);
    EXPECT_NEAR(Yaw(nurse->transform()), 180.0f, 0.5f);
    EXPECT_NE(StateOf(nurse), Treatment::PillTreatment) << "walking away leaves the treatment state";
}

TEST_F(HiredNurseTest, NoOccupiedBedKeepsHerAtHerPost) {
    MakeWard();
    NurseAIControl* nurse = MakeHiredNurse("Hired", kPost);
    Run(1.0f);
    EXPECT_FALSE(nurse->GoingToBed());
    EXPECT_EQ(nurse->Phase(), NurseAIPhase::AtPost);
    EXPECT_LT((nurse->transform()->position() - kPost).magnitude(), 0.01f);
}

// The treatment ends during her turn (the player finished it): she does not start one and goes back.
TEST_F(HiredNurseTest, TreatmentThatEndsDuringHerTurnStartsNothing) {
    MakeWard();
    NurseAIControl* nurse = MakeHiredNurse("Hired", kPost);
    LayInBed(BedAt(0), PoolID::Patient_NoLeg, Illness::NoLeg);
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() == NurseAIPhase::TurningToBed; }, 10.0f));
    Frames(2, kFrame);
    BedAt(0)->SetCurrentPatient(nullptr);
    patients->RemoveOccupiedBed(BedAt(0));
    Run(0.5f);
    EXPECT_FALSE(BedAt(0)->IsNurseAIHere());
    EXPECT_EQ(ZoneAt(0)->OnGaugeFilledCount(), 0);
    EXPECT_FALSE(nurse->IsTreatmentAnimPlaying());
    EXPECT_NE(StateOf(nurse), Treatment::ShotTreatment);
    EXPECT_EQ(nurse->Phase(), NurseAIPhase::WalkingBack);
    EXPECT_TRUE(nurse->NavAgent()->updateRotation()) << "the broken-off turn gives the agent its turning back";
}

TEST_F(HiredNurseTest, BedFoundEmptyAtTheEndOfHerTurnIsNotTreated) {
    MakeWard();
    auto* host = GameObject::Create("Host")->AddComponent<RoutineHost>();
    NurseAIControl* nurse = MakeHiredNurse("Hired", kPost);
    LayInBed(BedAt(0), PoolID::Patient_NoLeg, Illness::NoLeg);
    host->StartCoroutine(TakePatientAsTheTurnEnds(nurse, BedAt(0), patients));
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() == NurseAIPhase::TurningToBed; }, 10.0f));
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() != NurseAIPhase::TurningToBed; }, 0.5f));
    EXPECT_EQ(BedAt(0)->CurrentPatient(), nullptr);
    EXPECT_FALSE(BedAt(0)->IsNurseAIHere());
    EXPECT_EQ(ZoneAt(0)->OnGaugeFilledCount(), 0);
    EXPECT_FALSE(nurse->IsTreatmentAnimPlaying());
    Frames(1, kFrame);
    EXPECT_EQ(nurse->Phase(), NurseAIPhase::WalkingBack) << "her per-frame step sends her back";
    EXPECT_NE(StateOf(nurse), Treatment::ShotTreatment);
}

TEST_F(HiredNurseTest, BedThatLosesItsPatientWhileSheWalksSendsHerBackAtOnce) {
    MakeWard();
    NurseAIControl* nurse = MakeHiredNurse("Hired", kPost);
    LayInBed(BedAt(0), PoolID::Patient_NoArm, Illness::NoArm);
    Run(0.3f);
    ASSERT_EQ(nurse->Phase(), NurseAIPhase::WalkingToBed);
    BedAt(0)->SetCurrentPatient(nullptr);
    patients->RemoveOccupiedBed(BedAt(0));
    Frames(1, kFrame);
    EXPECT_FALSE(nurse->GoingToBed());
    EXPECT_EQ(nurse->Target(), nurse->StartPos());
    EXPECT_FALSE(BedAt(0)->IsNurseAIHere());
}

TEST_F(HiredNurseTest, OnHerWayBackSheIsSentToTheNextOccupiedBed) {
    MakeWard(2);
    NurseAIControl* nurse = MakeHiredNurse("Hired", kPost);
    PatientControl* first = LayInBed(BedAt(0), PoolID::Patient_NoArm, Illness::NoArm);
    ASSERT_TRUE(RunUntil([first] { return first->Phase() == PatientPhase::Treated; }, 12.0f));
    Run(0.2f);
    ASSERT_EQ(nurse->Phase(), NurseAIPhase::WalkingBack);
    // The second bed is the first free one once the first bed has been taken out of the free list.
    LayInBed(BedAt(1), PoolID::Patient_Pregnant, Illness::Pregnant);
    Frames(1, kFrame);
    EXPECT_EQ(nurse->GetBed(), BedAt(1));
    EXPECT_EQ(nurse->Target(), BedAt(1)->NurseAIPos());
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() == NurseAIPhase::Treating; }, 10.0f));
    Frames(1, kFrame);
    EXPECT_EQ(StateOf(nurse), Treatment::PregnantTreatment);
}

// Each nurse takes an occupied bed of her own, in the order of the register; a nurse who finds every
// occupied bed taken stays at her post.
TEST_F(HiredNurseTest, TwoNursesTakeTwoOccupiedBedsOneEach) {
    MakeWard(2, 2.0f);
    NurseAIControl* a = MakeHiredNurse("HiredA", kPost);
    NurseAIControl* b = MakeHiredNurse("HiredB", kPost + Vector3(2.0f, 0.0f, 0.0f));
    PatientControl* first = LayInBed(BedAt(0), PoolID::Patient_NoArm, Illness::NoArm);
    PatientControl* second = LayInBed(BedAt(1), PoolID::Patient_NoLeg, Illness::NoLeg);
    Frames(1, kFrame);
    EXPECT_EQ(a->GetBed(), BedAt(0));
    EXPECT_EQ(b->GetBed(), BedAt(1));
    EXPECT_EQ(BedAt(0)->AssignedNurseAI(), a);
    EXPECT_EQ(BedAt(1)->AssignedNurseAI(), b);
    ASSERT_TRUE(RunUntil([a, b] {
        return a->Phase() == NurseAIPhase::Treating && b->Phase() == NurseAIPhase::Treating;
    }, 12.0f));
    EXPECT_EQ(ZoneAt(0)->OnGaugeFilledCount(), 1);
    EXPECT_EQ(ZoneAt(1)->OnGaugeFilledCount(), 1);
    ASSERT_TRUE(RunUntil([first, second] {
        return first->Phase() == PatientPhase::Treated && second->Phase() == PatientPhase::Treated;
    }, 3.0f));
    Frames(1, kFrame);
    EXPECT_EQ(BedAt(0)->AssignedNurseAI(), nullptr) << "leaving the bed gives it back";
    EXPECT_EQ(BedAt(1)->AssignedNurseAI(), nullptr);
}

TEST_F(HiredNurseTest, NurseFindingEveryOccupiedBedTakenStaysAtHerPost) {
    MakeWard(1, 2.0f);
    NurseAIControl* a = MakeHiredNurse("HiredA", kPost);
    NurseAIControl* b = MakeHiredNurse("HiredB", kPost + Vector3(2.0f, 0.0f, 0.0f));
    LayInBed(BedAt(0), PoolID::Patient_NoArm, Illness::NoArm);
    Frames(1, kFrame);
    EXPECT_EQ(a->GetBed(), BedAt(0));
    EXPECT_EQ(b->GetBed(), nullptr);
    ASSERT_TRUE(RunUntil([a] { return a->Phase() == NurseAIPhase::Treating; }, 12.0f));
    EXPECT_EQ(b->Phase(), NurseAIPhase::AtPost);
}

// Two nurses reaching one bed's nurse position from both sides at once would keep each other a body's
// width from it, and neither would treat: only one of them is sent.
TEST_F(HiredNurseTest, NursesComingFromBothSidesToOneBedDoNotBlockEachOther) {
    MakeWard(1, 1.0f);
    const Vector3 spot = BedAt(0)->NurseAIPos()->position();
    NurseAIControl* north = MakeHiredNurse("North", spot + Vector3(0.0f, 0.0f, 4.0f));
    NurseAIControl* south = MakeHiredNurse("South", spot + Vector3(0.0f, 0.0f, -4.0f));
    PatientControl* patient = LayInBed(BedAt(0), PoolID::Patient_NoArm, Illness::NoArm);
    EXPECT_TRUE(RunUntil([patient] { return patient->Phase() == PatientPhase::Treated; }, 15.0f))
        << "north: " << NurseAIPhaseName(north->Phase()) << ", south: " << NurseAIPhaseName(south->Phase());
}

// The gauge counts presence, not people: a nurse and the player together fill it at the normal speed,
// and it keeps filling on her account when the player walks away.
TEST_F(HiredNurseTest, NurseAndPlayerTogetherFillAtTheNormalSpeedAndSheKeepsItFilling) {
    MakeWard(1, 4.0f);
    NurseAIControl* nurse = MakeHiredNurse("Hired", kPost);
    LayInBed(BedAt(0), PoolID::Patient_Electrocuted, Illness::Electrocuted);
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() == NurseAIPhase::Treating; }, 10.0f));
    StandIn(ZoneAt(0)->transform()->position());
    const float before = ZoneAt(0)->GaugeFill();
    Run(0.4f);
    EXPECT_NEAR(ZoneAt(0)->GaugeFill() - before, 0.4f / 4.0f, 0.011f);
    Leave();
    const float afterLeaving = ZoneAt(0)->GaugeFill();
    EXPECT_GT(afterLeaving, before) << "the player's leaving does not reset a gauge the nurse keeps";
    Run(0.4f);
    EXPECT_NEAR(ZoneAt(0)->GaugeFill() - afterLeaving, 0.4f / 4.0f, 0.011f);
}

TEST_F(HiredNurseTest, HerTreatmentsAreSilent) {
    MakeWard(1, 0.5f);
    ASSERT_NE(audio->Clip(SFX::TREATMENT_WRITING), nullptr) << "with the clips loaded a sound would show";
    NurseAIControl* nurse = MakeHiredNurse("Hired", kPost);
    for (const auto& [pool, illness] : std::vector<std::pair<const char*, const char*>>{
             {PoolID::Patient_Stomachache, Illness::Basic},
             {PoolID::Patient_Pregnant, Illness::Pregnant},
             {PoolID::Patient_NoArm, Illness::NoArm},
             {PoolID::Patient_NoLeg, Illness::NoLeg},
             {PoolID::Patient_Electrocuted, Illness::Electrocuted}}) {
        SCOPED_TRACE(illness);
        ASSERT_TRUE(RunUntil([this] { return patients->BedCheck(); }, 10.0f));
        PatientControl* patient = LayInBed(BedAt(0), pool, illness);
        ASSERT_TRUE(RunUntil([patient] { return patient->Phase() == PatientPhase::Treated; }, 12.0f));
    }
    EXPECT_EQ(audio->LastOneShot(audio->TreatmentAudioSource()), nullptr);
    EXPECT_EQ(audio->LastOneShot(audio->TreatmentFinishAudioSource()), nullptr);
    (void)nurse;
}

TEST_F(HiredNurseTest, EachIllnessEntersItsTreatmentState) {
    MakeWard(1, 0.5f);
    NurseAIControl* nurse = MakeHiredNurse("Hired", kPost);
    auto* anim = nurse->GetComponent<engine::Animator>();
    const struct {
        const char* pool;
        const char* illness;
        const char* state;
    } cases[] = {{PoolID::Patient_Headache, Illness::Basic, Treatment::BasicTreatment},
                 {PoolID::Patient_NoArm, Illness::NoArm, Treatment::PillTreatment},
                 {PoolID::Patient_NoLeg, Illness::NoLeg, Treatment::ShotTreatment},
                 {PoolID::Patient_Electrocuted, Illness::Electrocuted, Treatment::ElectricOutletTreatment},
                 {PoolID::Patient_Pregnant, Illness::Pregnant, Treatment::PregnantTreatment}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.illness);
        ASSERT_TRUE(RunUntil([this] { return patients->BedCheck(); }, 10.0f));
        PatientControl* patient = LayInBed(BedAt(0), c.pool, c.illness);
        ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() == NurseAIPhase::Treating; }, 10.0f));
        Frames(1, kFrame);
        EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, c.state);
        ASSERT_TRUE(RunUntil([patient] { return patient->Phase() == PatientPhase::Treated; }, 2.0f));
    }
}

// An illness outside the table asks for the state with the empty name: the controller has none, says so
// and keeps playing what it played.
TEST_F(HiredNurseTest, UnknownIllnessAsksForTheEmptyStateAndChangesNothing) {
    MakeWard(1, 0.5f);
    NurseAIControl* nurse = MakeHiredNurse("Hired", kPost);
    engine::LogCapture log;
    LayInBed(BedAt(0), PoolID::Patient_NoArm, "");
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() == NurseAIPhase::Treating; }, 10.0f));
    Frames(1, kFrame);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "State '' could not be found"));
    EXPECT_THAT(StateOf(nurse), ::testing::AnyOf("Idle", "Walk"));
}

TEST_F(HiredNurseTest, PillJumpFliesThePillToHerBedAndPutsItBackHidden) {
    MakeWard(1, 10.0f);
    NurseAIControl* nurse = MakeHiredNurse("Hired", kPost);
    LayInBed(BedAt(0), PoolID::Patient_NoArm, Illness::NoArm);
    ASSERT_TRUE(RunUntil([nurse] { return nurse->Phase() == NurseAIPhase::Treating; }, 10.0f));
    auto* anim = nurse->GetComponent<NurseAIAnimControl>();
    // The pill clip raises PillJump: the pill lands on the bed and is put back, hidden, half a second later.
    ASSERT_TRUE(RunUntil([anim] { return !anim->Pill()->gameObject()->activeSelf(); }, 2.0f));
    EXPECT_LT((anim->Pill()->position() - BedAt(0)->transform()->position()).magnitude(), 1e-3f);
    Run(0.55f);
    EXPECT_LT((anim->Pill()->localPosition() - Vector3::zero).magnitude(), 1e-3f)
        << "put back at its resting place";
}

// Her treatment clip plays on for a while after she has left the bed (long frames at a high time scale run
// much of it): its events neither warn nor act on the bed she walks to next.
TEST_F(HiredNurseTest, TreatmentEventsAfterSheLeftTheBedDoNothing) {
    MakeWard(2, 0.5f);
    NurseAIControl* nurse = MakeHiredNurse("Hired", kPost);
    auto* anim = nurse->GetComponent<NurseAIAnimControl>();
    PatientControl* first = LayInBed(BedAt(0), PoolID::Patient_NoArm, Illness::NoArm);
    ASSERT_TRUE(RunUntil([first] { return first->Phase() == PatientPhase::Treated; }, 12.0f));
    LayInBed(BedAt(1), PoolID::Patient_NoLeg, Illness::NoLeg);
    Frames(1, kFrame);
    ASSERT_EQ(nurse->Phase(), NurseAIPhase::WalkingToBed);
    const Vector3 pillAt = anim->Pill()->localPosition();
    engine::LogCapture log;
    anim->PillJump();
    anim->HideNeedle();
    Frames(5, kFrame);
    EXPECT_EQ(log.entries().size(), 0u);
    EXPECT_LT((anim->Pill()->localPosition() - pillAt).magnitude(), 1e-4f) << "the pill stays in her hand";
}

}  // namespace
}  // namespace game::test
