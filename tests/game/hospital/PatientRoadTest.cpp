// One walk-in patient's road: the line, the bed, lying, the treatment at the bed zone, getting up, the
// walk out and the return to the pool; the bed's registers at each step.
#include <set>

#include "tests/game/hospital/HospitalTestSupport.h"

namespace game::test {
namespace {

// Drives one walk-in patient through a scene with one bed and an open reception, and checks phase,
// looks and bed registers at each stage. The fixture builds the scene and takes its patient from
// the line; each road test then advances simulated frames until a phase is reached, and plays the
// nurse, the player or an animation event itself. A bed goes from free to reserved, to occupied,
// to no register while the patient gets up, and back to free. The money tests below use their own
// plain fixture, because they need different payment values and no bed.
class PatientRoadTest : public HospitalTest {
protected:
    static constexpr float kTreatment = 0.5f;
    const Vector3 kBedAt{6.0f, 0.0f, 4.0f};

    void SetUp() override {
        HospitalTest::SetUp();
        MakePlayerAndManagers();
        MakeWalkInPools(1);
        MakePatientManager(3);
        bed = MakeBed("BedA", kBedAt, kTreatment);
        reception = MakeReception(0.2f);
        reception.zone->UnlockReceptionAI();
        // The next line indexes the queue, so its size is asserted first. A fatal failure in SetUp
        // also keeps the test body from running with a null patient.
        ASSERT_EQ(patients->QueueIndex(), 1);
        patient = patients->PatientsToQueue()[0];
    }

    // The wait covers admission, the walk and the first part of the get-on clip, hence the long
    // limit. ASSERT_TRUE returns from the function it stands in, so this helper has to return
    // void.
    void UntilInBed() {
        ASSERT_TRUE(RunUntil([this] { return patient->Phase() == PatientPhase::InBed; }, 30.0f))
            << "phase " << PatientPhaseName(patient->Phase());
    }

    // A hired nurse at the bed: the zone's condition holds without the player.
    void NurseTreats() { bed.bed->SetNurseAI(true); }

    engine::Animator* Anim() const { return patient->Anim(); }
    GameObject* Part(const std::string& name) const { return PartOf(patient, name); }
    std::string State() const { return Anim()->GetCurrentAnimatorStateInfo(0).name; }

    BedParts bed;
    ReceptionParts reception;
    PatientControl* patient = nullptr;
};

TEST_F(PatientRoadTest, AdmittedPatientWalksToTheBedAndLiesDown) {
    ASSERT_TRUE(RunUntil([this] { return patient->Phase() == PatientPhase::GettingIntoBed; }, 30.0f));
    EXPECT_EQ(patient->transform()->parent(), bed.bed->PatientStart());
    EXPECT_EQ(patient->transform()->localPosition(), Vector3::zero);
    EXPECT_TRUE(Anim()->applyRootMotion);
    EXPECT_FALSE(patients->IsFree(bed.bed));
    // A reserved bed is in neither register: it has left the free ones, so nobody else can be
    // given it, but it counts as occupied only once the patient lies down.
    EXPECT_FALSE(patients->IsOccupied(bed.bed)) << "reserved until the patient lies down";
    EXPECT_EQ(bed.bed->CurrentPatient(), nullptr);
    EXPECT_FALSE(bed.gaugeCanvas->enabled());

    UntilInBed();
    EXPECT_EQ(State(), "GetOnBed");
    EXPECT_GE(Anim()->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f);
    EXPECT_EQ(bed.bed->CurrentPatient(), patient);
    EXPECT_EQ(patients->OccupiedBeds(), (std::vector<Bed*>{bed.bed}));
    // The pose is drawn, so either value is accepted. Both 0 and 1 are exact as floats, which
    // makes the direct comparison sound.
    const float lying = Anim()->GetFloat("lyingInBed");
    EXPECT_TRUE(lying == 0.0f || lying == 1.0f) << lying;
    // The gauge canvas is checked one frame after the patient lies down. It was still off while
    // the bed was only reserved.
    Frames(1, kFrame);
    EXPECT_TRUE(bed.gaugeCanvas->enabled()) << "a bed with a patient shows its gauge";
    // The poison bubble sits back on the patient.
    EXPECT_EQ(Part("FX_PoisonBubble")->transform()->localPosition(), Vector3::zero);
}

// The get-on clip raises its own end event after the 75 % check: one boarding registers the bed once,
// and a stray event later (after the treatment) does not register it again.
TEST_F(PatientRoadTest, TheGetOnBedEndRunsOnceWhetherTheCheckOrTheEventComesFirst) {
    UntilInBed();
    const float lying = Anim()->GetFloat("lyingInBed");
    ASSERT_TRUE(RunUntil([this] { return State() != "GetOnBed"; }, 3.0f)) << "the clip's own event has fired by now";
    EXPECT_EQ(patients->OccupiedBeds(), (std::vector<Bed*>{bed.bed}));
    EXPECT_EQ(Anim()->GetFloat("lyingInBed"), lying) << "the lying pose is drawn once";

    NurseTreats();
    ASSERT_TRUE(RunUntil([this] { return patient->Phase() == PatientPhase::Treated; }, 3.0f));
    bed.bed->SetNurseAI(false);
    // The stray event comes while the patient is getting up, when the bed is in no register. If it
    // were acted on, the bed would be occupied again by a patient who is leaving.
    Anim()->GetComponent<PatientAnimControl>()->FinishGetOnBed();
    EXPECT_FALSE(patients->IsOccupied(bed.bed));
    EXPECT_EQ(bed.bed->CurrentPatient(), nullptr);
}

TEST_F(PatientRoadTest, TheEventAloneEndsTheGetOnBedBeforeTheCheck) {
    ASSERT_TRUE(RunUntil([this] { return patient->Phase() == PatientPhase::GettingIntoBed; }, 30.0f));
    // Calling the event by hand puts it ahead of the 75 % check, the reverse order of the previous
    // test. The phase must change within the call, without another frame.
    Anim()->GetComponent<PatientAnimControl>()->FinishGetOnBed();
    EXPECT_EQ(patient->Phase(), PatientPhase::InBed);
    EXPECT_FALSE(patient->IsGettingOnBed());
    Run(2.0f);
    // After two more seconds the list is compared as a whole, so a second registration of the same
    // bed would show up as a second entry.
    EXPECT_EQ(patients->OccupiedBeds(), (std::vector<Bed*>{bed.bed}));
}

TEST_F(PatientRoadTest, TheTreatedPatientPaysGetsUpFreesTheBedAtTheEndAndWalksBackToItsPool) {
    UntilInBed();
    NurseTreats();
    ASSERT_TRUE(RunUntil([this] { return patient->Phase() == PatientPhase::Treated; }, 3.0f));
    bed.bed->SetNurseAI(false);

    // The treatment is over: paid, up, and the bed in no register until the get-up clip ends.
    EXPECT_EQ(bed.bed->CurrentPatient(), nullptr);
    EXPECT_FALSE(patients->IsOccupied(bed.bed));
    // Neither free nor occupied: the patient is still on the bed, so it must not be given to the
    // next one yet.
    EXPECT_FALSE(patients->IsFree(bed.bed));
    EXPECT_FALSE(Part("FX_PoisonBubble")->activeSelf());
    EXPECT_TRUE(Part("FX_Heal")->activeSelf());
    EXPECT_EQ(Anim()->GetFloat("healthy"), 1.0f);
    // The agent now has a priority from 60 to 79. Preparation draws it from 30 to 49, so the two
    // ranges do not overlap.
    EXPECT_GE(patient->NavAgent()->avoidancePriority, 60);
    EXPECT_LT(patient->NavAgent()->avoidancePriority, 80);
    // The bills arrive on the stack over some frames, so the count is awaited rather than read at
    // once. A payment of 50 at 10 per bill gives 5.
    ASSERT_TRUE(RunUntil([this] { return bed.stack->Count() == 5; }, 3.0f)) << "Basic 50 / PerBill 10";

    ASSERT_TRUE(RunUntil([this] { return patient->Phase() == PatientPhase::Leaving; }, 3.0f));
    // The bed becomes free only with the change to Leaving, together with the patient's release
    // from the bed's transform and the end of root motion.
    EXPECT_TRUE(patients->IsFree(bed.bed));
    EXPECT_EQ(patient->transform()->parent(), nullptr);
    EXPECT_FALSE(Anim()->applyRootMotion);
    EXPECT_EQ(Anim()->transform()->localPosition(), Vector3::zero);
    EXPECT_EQ(patient->Target(), doorOut->transform());

    ASSERT_TRUE(RunUntil([this] { return !patient->gameObject()->activeSelf(); }, 30.0f));
    EXPECT_EQ(patient->Phase(), PatientPhase::Pooled);
    EXPECT_EQ(patient->transform()->parent(), poolParent->transform());
    // The distance is squared, so 0.05 allows about 0.22 units from the exit door.
    EXPECT_LT((patient->transform()->position() - doorOut->transform()->position()).sqrMagnitude(), 0.05f);
}

TEST_F(PatientRoadTest, AnInterruptedTreatmentStartsAgainFromZero) {
    UntilInBed();
    NurseTreats();
    // 0.6 of the 0.5 s treatment is 0.3 s, which fills the gauge to about 0.6. The bound of 0.4
    // leaves room for frame steps, and the gauge is still well short of full.
    Run(kTreatment * 0.6f);
    EXPECT_GT(bed.zone->GaugeFill(), 0.4f);
    bed.bed->SetNurseAI(false);
    Frames(1, kFrame);
    EXPECT_EQ(bed.zone->GaugeFill(), 0.0f);
    EXPECT_EQ(patient->Phase(), PatientPhase::InBed);
}

// Full in the frame the time is reached, acted on in a later frame in which the condition still holds:
// if the treating ends in between, the gauge is reset and nothing is paid.
TEST_F(PatientRoadTest, LeavingTheFrameAfterTheGaugeFilledPaysNothing) {
    UntilInBed();
    NurseTreats();
    ASSERT_TRUE(RunUntil([this] { return bed.zone->isGaugeFilled(); }, 3.0f));
    // The nurse stops before another frame runs, so the full gauge is never acted on. The second
    // that follows is twice the treatment time, enough for a wrong payment to appear.
    bed.bed->SetNurseAI(false);
    Run(1.0f);
    EXPECT_EQ(bed.zone->GaugeFill(), 0.0f);
    // Bills still flying are added to those on the stack, so a payment that has only just begun
    // would fail the test too.
    EXPECT_EQ(bed.stack->Count() + bed.stack->InFlight(), 0);
    EXPECT_EQ(bed.bed->CurrentPatient(), patient);
}

TEST_F(PatientRoadTest, ThePlayerTreatsByStandingStillInTheBedZone) {
    UntilInBed();
    int raised = 0;
    struct Listener : engine::Component {
        ENGINE_TYPE(Listener)
        int* count = nullptr;
        void Heard() { ++*count; }
    };
    auto* listener = GameObject::Create("Listener")->AddComponent<Listener>();
    // The counter is a local of the test and the component only points to it, so the listener must
    // not be called after the test body ends.
    listener->count = &raised;
    // The listener is added before the player steps in, so that the one filling of the gauge
    // cannot be missed.
    bed.zone->AddOnGaugeFilled(listener, &Listener::Heard);
    StandIn(bed.zone->transform()->position());
    ASSERT_TRUE(RunUntil([this] { return patient->Phase() == PatientPhase::Treated; }, 3.0f));
    EXPECT_EQ(raised, 1);
    EXPECT_FLOAT_EQ(bed.zoneCanvas->transform()->localScale().x, 1.2f);
}

TEST_F(PatientRoadTest, ARecycledPatientKeepsItsTurnDoneAndStartsAtTheSpawnPoint) {
    UntilInBed();
    ASSERT_TRUE(patient->TurnToReceptionDone());
    NurseTreats();
    ASSERT_TRUE(RunUntil([this] { return !patient->gameObject()->activeSelf(); }, 40.0f));
    // Each pool holds one patient here, so summoning from the same pool can only return the one
    // that has just come back.
    PatientControl* again = patients->SummonPatient(PoolOf(patient));
    ASSERT_EQ(again, patient) << "the pool lends the same object";
    EXPECT_TRUE(again->TurnToReceptionDone());
    EXPECT_EQ(again->Phase(), PatientPhase::WalkingToSlot);
    EXPECT_TRUE(Part("FX_PoisonBubble")->activeSelf());
    EXPECT_FALSE(Part("FX_Heal")->activeSelf());
    // The patient was last seen at the exit door. A few frames let the placement settle, and the
    // 0.5 tolerance covers what it has walked since.
    Frames(3, kFrame);
    EXPECT_LT((again->transform()->position() - Vector3(-6.0f, 0.0f, -6.0f)).magnitude(), 0.5f)
        << "a recycled patient starts at the spawn point, not where it left its pool";
}

TEST_F(PatientRoadTest, AStrayGetUpEventDoesNotFreeTheBed) {
    UntilInBed();
    // The event is raised while the patient is lying and untreated. It has to be ignored in that
    // phase, or the bed would be handed out with someone in it.
    Anim()->GetComponent<PatientAnimControl>()->FinishGetOutOfBed();
    EXPECT_EQ(patient->Phase(), PatientPhase::InBed);
    EXPECT_TRUE(patients->IsOccupied(bed.bed));
    EXPECT_FALSE(patients->IsFree(bed.bed));
}

// Adds nothing to the base fixture, so each test can create the managers with the money values it
// needs.
class PatientMoneyTest : public HospitalTest {};

TEST_F(PatientMoneyTest, EmergencyPaymentsAreDrawnBelowTheUpperBound) {
    MakePlayerAndManagers(MoneyValues{10, 30, 50, 30, 60});
    MakeWalkInPools(1);
    auto* patient = pools->GetObject(PoolID::Patient_Headache)->GetComponent<PatientControl>();
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        patient->InitPatient(Illness::NoArm);
        seen.insert(patient->Money());
    }
    // The bounds 30 and 60 at 10 per bill give 3 to 6 bills, and the upper bound is left out, so 6
    // must not appear. With 300 draws, all three values are practically certain to be seen.
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
    patient->InitPatient(Illness::Basic);
    EXPECT_EQ(patient->Money(), 5);
}

TEST_F(PatientMoneyTest, EqualEmergencyBoundsGiveThatValue) {
    MakePlayerAndManagers(MoneyValues{10, 30, 50, 40, 40});
    MakeWalkInPools(1);
    auto* patient = pools->GetObject(PoolID::Patient_Headache)->GetComponent<PatientControl>();
    patient->InitPatient(Illness::Pregnant);
    // With both bounds at 40 the half-open range is empty, yet the draw must still give the bound
    // itself: 40 / 10 = 4 bills.
    EXPECT_EQ(patient->Money(), 4);
}

TEST_F(PatientMoneyTest, PreparationDrawsAnAvoidancePriorityAndShowsTheIllLook) {
    MakePlayerAndManagers();
    MakeWalkInPools(1);
    auto* patient = pools->GetObject(PoolID::Patient_Headache)->GetComponent<PatientControl>();
    auto part = [patient](const char* name) { return PartOf(patient, name); };
    std::set<int> priorities;
    for (int i = 0; i < 400; ++i) {
        patient->InitPatient(Illness::Basic);
        priorities.insert(patient->NavAgent()->avoidancePriority);
    }
    // A std::set is sorted, so its first and last elements are the smallest and largest priority
    // drawn. The 400 draws make it very likely that both ends, 30 and 49, occur.
    EXPECT_EQ(*priorities.begin(), 30);
    EXPECT_EQ(*priorities.rbegin(), 49);
    EXPECT_TRUE(patient->NavAgent()->enabled());
    EXPECT_FALSE(patient->NavAgent()->updatePosition());
    EXPECT_TRUE(part("FX_PoisonBubble")->activeSelf());
    EXPECT_FALSE(part("FX_Heal")->activeSelf());
}

}  // namespace
}  // namespace game::test
