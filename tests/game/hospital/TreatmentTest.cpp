// The player's treatment at a bed: the turn toward the bed, the treatment chosen by illness with its
// sounds, cancelling by moving, the gauge's end, the subscription to the bed zone, the pill's flight and
// the needle.
#include <set>

#include "game/player/CustomLerp.h"
#include "tests/game/hospital/ERTestSupport.h"

namespace game::test {
namespace {

using engine::Quaternion;

// Fixture for one doctor at one bed. MakeWard must run first in each test, since `ward` and
// `needle` are filled there and ZoneCentre reads `ward.zone`. The usual order is then LayInBed,
// StandAtBed and some frames before the checks.
class PlayerTreatmentTest : public ERTest {
protected:
    static inline const Vector3 kBedPosition{0.0f, 0.0f, 6.0f};

    // The default of 10 s outlasts the runs in the tests that watch a treatment in progress. Tests
    // that need a patient to reach Treated pass 0.2 to 0.5 s instead.
    void MakeWard(float gaugeTime = 10.0f) {
        MakePlayerAndManagers();
        GiveDoctorTreatment();
        MakeERPools(1, 2);
        MakePatientManager();
        ward = MakeBed("Bed0", kBedPosition, gaugeTime);
        GameObject* needleObject = GameObject::Create("Needle");
        needleObject->transform()->SetParent(ward.bed->transform(), false);
        needle = needleObject->AddComponent<engine::Animator>();
        needle->runtimeAnimatorController = Controller("Controllers/Needle");
        // The bed already exists when its needle is built, so the reference is set afterwards: the
        // field value "needle" is the key looked up in the second map.
        engine::ApplyFields(*ward.bed, {{"_needle", "needle"}}, {{"needle", needleObject}});
    }
    Vector3 ZoneCentre() const { return ward.zone->transform()->position(); }
    engine::Animator* DoctorAnimator() const { return player->GetComponent<engine::Animator>(); }
    std::string DoctorState() const { return DoctorAnimator()->GetCurrentAnimatorStateInfo(0).name; }
    engine::AudioClip* LastTreatmentSound() const { return audio->LastOneShot(audio->TreatmentAudioSource()); }

    // The player, facing +x, stands still in the bed zone until it may treat.
    void StandAtBed() {
        // A yaw of 90 degrees leaves the whole quarter turn to a bed along +z. A player already
        // facing the bed would leave the turn tests nothing to measure.
        player->transform()->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
        StandIn(ZoneCentre());
    }
    // Only sets the input; the effect shows in the frames run afterwards. Tests that walk put the
    // direction back to zero with StopWalking.
    void Walk(const engine::Vector2& direction) { engine::Input::SetJoystickDirection(direction); }
    void StopWalking() { engine::Input::SetJoystickDirection(engine::Vector2(0.0f, 0.0f)); }

    BedParts ward;
    engine::Animator* needle = nullptr;
};

// Follows a treatment from its start to the end of the turn. The flags and the chosen treatment
// are checked as soon as StandAtBed returns, the animator only after a further frame in which it
// can enter the state.
TEST_F(PlayerTreatmentTest, StandingStillAtABedWithAPatientTurnsToTheBedAndStartsItsTreatment) {
    MakeWard();
    LayInBed(ward.bed, PoolID::Patient_Headache, Illness::Basic);
    StandAtBed();
    EXPECT_TRUE(treatment->IsTreatingPatient());
    EXPECT_TRUE(treatment->IsTurningToBed());
    EXPECT_TRUE(treatment->IsTreatmentAnimPlaying());
    EXPECT_EQ(player->Bed(), ward.bed->transform());
    EXPECT_EQ(player->IllnessToTreat(), Illness::Basic);
    EXPECT_EQ(doctor->CurrentTreatment(), Treatment::BasicTreatment);
    EXPECT_EQ(LastTreatmentSound(), audio->Clip(SFX::TREATMENT_WRITING));
    EXPECT_TRUE(audio->TreatmentAudioSource()->isPlaying());
    Frames(1, kFrame);
    EXPECT_EQ(DoctorState(), Treatment::BasicTreatment);

    // The bed lies straight ahead along +z: the 0.25 s turn ends facing it.
    Run(0.1f);
    EXPECT_TRUE(treatment->IsTurnRunning());
    const float midway = Yaw(player->transform());
    // The yaw goes from 90 down to 0, so a value between 5 and 85 proves that the turn is under
    // way without fixing its easing.
    EXPECT_GT(midway, 5.0f);
    EXPECT_LT(midway, 85.0f);
    // Together with the 0.1 s above this makes 0.3 s, past the 0.25 s of the turn.
    Run(0.2f);
    EXPECT_FALSE(treatment->IsTurnRunning());
    // The angle between two rotations has no jump at 360 degrees, which a comparison of yaw values
    // near zero could run into.
    EXPECT_NEAR(Quaternion::Angle(player->transform()->rotation(), Quaternion::identity), 0.0f, 0.01f);
}

// Runs the five illnesses through the same bed, one after the other, so each pass has to finish
// its patient before the next can be laid down.
TEST_F(PlayerTreatmentTest, EachIllnessChoosesItsTreatmentAndItsSound) {
    MakeWard(0.3f);
    const struct {
        const char* pool;
        const char* illness;
        const char* state;
        int sound;  // -1: none at the start
    } cases[] = {{PoolID::Patient_Stomachache, Illness::Basic, Treatment::BasicTreatment, SFX::TREATMENT_WRITING},
                 {PoolID::Patient_NoArm, Illness::NoArm, Treatment::PillTreatment, -1},
                 {PoolID::Patient_NoLeg, Illness::NoLeg, Treatment::ShotTreatment, -1},
                 {PoolID::Patient_Electrocuted, Illness::Electrocuted, Treatment::ElectricOutletTreatment, -1},
                 {PoolID::Patient_Pregnant, Illness::Pregnant, Treatment::PregnantTreatment, SFX::TREATMENT_CHEER}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.illness);
        Leave();
        // The previous patient may still hold the bed after being treated; laying the next one has
        // to wait until BedCheck reports a bed again.
        ASSERT_TRUE(RunUntil([this] { return patients->BedCheck(); }, 10.0f));
        PatientControl* patient = LayInBed(ward.bed, c.pool, c.illness);
        // The last one-shot outlives its treatment, so silence can't be tested against null. For
        // NoArm the writing clip of the Stomachache case is still the last one, and it must stay
        // so.
        const engine::AudioClip* before = LastTreatmentSound();
        StandAtBed();
        // A single frame lets the animator enter the state while it is still early in the clip,
        // before a later clip event could play a sound of its own.
        Frames(1, kFrame);
        EXPECT_EQ(DoctorState(), c.state);
        if (c.sound >= 0) {
            EXPECT_EQ(LastTreatmentSound(), audio->Clip(c.sound));
        } else {
            EXPECT_EQ(LastTreatmentSound(), before) << "this treatment starts silently";
        }
        ASSERT_TRUE(RunUntil([patient] { return patient->Phase() == PatientPhase::Treated; }, 2.0f));
    }
}

// The gauge's end: the writing stops, the finish sound plays and the doctor leaves the treatment state.
TEST_F(PlayerTreatmentTest, FinishingAWritingTreatmentStopsItsSoundPlaysTheFinishAndLeavesTheState) {
    MakeWard(0.5f);
    PatientControl* patient = LayInBed(ward.bed, PoolID::Patient_Headache, Illness::Basic);
    StandAtBed();
    // Asserted first, so that the later check proves the sound was stopped and not that it never
    // began.
    ASSERT_TRUE(audio->TreatmentAudioSource()->isPlaying());
    ASSERT_TRUE(RunUntil([patient] { return patient->Phase() == PatientPhase::Treated; }, 1.0f));
    EXPECT_FALSE(audio->TreatmentAudioSource()->isPlaying());
    EXPECT_EQ(audio->LastOneShot(audio->TreatmentFinishAudioSource()), audio->Clip(SFX::TREATMENT_FINISH));
    // The animator needs some frames to get from the treatment state back to Idle; the end of the
    // gauge alone does not switch it at once.
    Run(0.2f);
    EXPECT_EQ(DoctorState(), "Idle");
    // Still standing there: the flags clear once the bed has no patient, without a cancel.
    EXPECT_FALSE(treatment->IsTreatingPatient());
    EXPECT_FALSE(treatment->IsTreatmentAnimPlaying());
    EXPECT_TRUE(pill->activeSelf()) << "the props are hidden only when a treatment is broken off";
}

// Uses the pregnant patient because that treatment starts with a sound, which gives the cancel
// something to stop. The gauge of 10 s is far from full after two frames, so its zero comes from
// the cancel.
TEST_F(PlayerTreatmentTest, BreakingOffACheerStopsItsSoundAtOnceAndHidesTheProps) {
    MakeWard();
    LayInBed(ward.bed, PoolID::Patient_Pregnant, Illness::Pregnant);
    StandAtBed();
    ASSERT_TRUE(audio->TreatmentAudioSource()->isPlaying());
    Walk(engine::Vector2(1.0f, 0.0f));
    Frames(2, kFrame);
    EXPECT_FALSE(audio->TreatmentAudioSource()->isPlaying());
    EXPECT_FALSE(treatment->IsTreatmentAnimPlaying());
    EXPECT_FALSE(treatment->IsTurningToBed());
    EXPECT_FALSE(pill->activeSelf());
    EXPECT_EQ(ward.zone->GaugeFill(), 0.0f) << "a broken-off treatment starts again from zero";
    StopWalking();
}

TEST_F(PlayerTreatmentTest, MovingAwayDuringTheTurnStopsIt) {
    MakeWard();
    LayInBed(ward.bed, PoolID::Patient_NoLeg, Illness::NoLeg);
    StandAtBed();
    // 0.06 s is well inside the 0.25 s turn, so the walk interrupts it part of the way.
    Run(0.06f);
    ASSERT_TRUE(treatment->IsTurnRunning());
    Walk(engine::Vector2(0.0f, -1.0f));  // toward the camera: -z
    Frames(1, kFrame);
    EXPECT_FALSE(treatment->IsTurnRunning());
    // Longer than a whole turn: one that was still running would have brought the player round to
    // +z by now. The dot product above 0.99 allows about 8 degrees off -z.
    Run(0.3f);
    // The movement sets the facing, not the turn.
    EXPECT_GT(Vector3::Dot(player->transform()->forward(), Vector3(0.0f, 0.0f, -1.0f)), 0.99f);
    StopWalking();
}

// No patient is laid in the bed, which shows that the subscription follows the zone alone. A
// duplicate would let one full gauge reach the treatment twice.
TEST_F(PlayerTreatmentTest, EnteringLeavingAndEnteringAgainLeavesOneSubscription) {
    MakeWard();
    EXPECT_EQ(ward.zone->OnGaugeFilledCount(), 0);
    StandIn(ZoneCentre());
    EXPECT_EQ(ward.zone->OnGaugeFilledCount(), 1);
    Leave();
    EXPECT_EQ(ward.zone->OnGaugeFilledCount(), 0);
    EXPECT_EQ(player->Bed(), nullptr);
    StandIn(ZoneCentre());
    EXPECT_EQ(ward.zone->OnGaugeFilledCount(), 1);
    // A second enter without a leave (another trigger of the same zone) keeps one as well.
    treatment->OnEnterTrigger(*ward.zone->GetComponent<engine::Collider>());
    EXPECT_EQ(ward.zone->OnGaugeFilledCount(), 1);
}

TEST_F(PlayerTreatmentTest, AnEmptyBedNeitherTurnsNorTreats) {
    MakeWard();
    StandAtBed();
    // Longer than the 0.25 s turn, so a turn begun by mistake would have moved the yaw away from
    // the 90 degrees set by StandAtBed.
    Run(0.3f);
    EXPECT_FALSE(treatment->IsTreatingPatient());
    EXPECT_FALSE(treatment->IsTurnRunning());
    EXPECT_EQ(doctor->CurrentTreatment(), "");
    EXPECT_NEAR(Yaw(player->transform()), 90.0f, 0.01f);
}

TEST_F(PlayerTreatmentTest, EveryBasicTreatmentDrawsItsVariantAnew) {
    MakeWard(0.2f);
    std::set<float> variants;
    // If both variants are equally likely, twelve draws all give the same one with a chance of 2 /
    // 2^12, or 1 in 2048.
    for (int i = 0; i < 12; ++i) {
        Leave();
        ASSERT_TRUE(RunUntil([this] { return patients->BedCheck(); }, 10.0f));
        PatientControl* patient = LayInBed(ward.bed, PoolID::Patient_Stomachache, Illness::Basic);
        // -1 is neither variant, so a 0 or 1 read after StandAtBed must have been written by this
        // treatment and not left over from the last pass.
        DoctorAnimator()->SetFloat(TreatmentAnimControl::BASIC_INDEX_PARAM, -1.0f);
        StandAtBed();
        const float index = DoctorAnimator()->GetFloat(TreatmentAnimControl::BASIC_INDEX_PARAM);
        EXPECT_TRUE(index == 0.0f || index == 1.0f) << index;
        variants.insert(index);
        ASSERT_TRUE(RunUntil([patient] { return patient->Phase() == PatientPhase::Treated; }, 2.0f));
    }
    // The set drops repeated values, so a size of two means that both 0 and 1 came up.
    EXPECT_EQ(variants.size(), 2u);
}

TEST_F(PlayerTreatmentTest, AnIllnessOutsideTheTableRepeatsTheTreatmentChosenLast) {
    MakeWard(0.3f);
    // This first patient makes the shot the treatment chosen last, which the second half of the
    // test expects to see again.
    PatientControl* first = LayInBed(ward.bed, PoolID::Patient_NoLeg, Illness::NoLeg);
    StandAtBed();
    ASSERT_TRUE(RunUntil([first] { return first->Phase() == PatientPhase::Treated; }, 2.0f));
    Leave();
    ASSERT_TRUE(RunUntil([this] { return patients->BedCheck(); }, 10.0f));
    // The patient comes from the Electrocuted pool but has an unknown illness. The choice goes by
    // the illness string: going by the pool would give the electric treatment.
    LayInBed(ward.bed, PoolID::Patient_Electrocuted, "Sunburn");
    StandAtBed();
    Frames(1, kFrame);
    EXPECT_EQ(doctor->CurrentTreatment(), Treatment::ShotTreatment);
    EXPECT_EQ(DoctorState(), Treatment::ShotTreatment);
}

// Taken from a leftover: the gauge of another zone filled while no treatment played.
TEST_F(PlayerTreatmentTest, AFinishRaisedBetweenTreatmentsDoesNotEndTheNextOne) {
    MakeWard();
    LayInBed(ward.bed, PoolID::Patient_NoLeg, Illness::NoLeg);
    // Raised before the player is at the bed. If the request stayed pending in the animator, it
    // would end the shot treatment as soon as that began.
    doctor->FinishTreatmentAnimation();
    Frames(2, kFrame);
    StandAtBed();
    // Long enough for a leftover finish to show, yet far short of the 10 s gauge, so only a
    // leftover could have ended the state here.
    Run(0.3f);
    EXPECT_EQ(DoctorState(), Treatment::ShotTreatment);
}

// The flights below are started by hand during a shot treatment, whose clip throws no pill of its own.
TEST_F(PlayerTreatmentTest, ThePillFliesInAnArcSwellingToThreeTimesAndLandsOnTheBedEvenIfThePlayerLeaves) {
    MakeWard();
    LayInBed(ward.bed, PoolID::Patient_NoLeg, Illness::NoLeg);
    StandAtBed();
    // Start, end and scale are read before the throw, because the flight changes the pill's
    // transform and the expected curve is computed from these values.
    const Vector3 start = pill->transform()->position();
    const Vector3 end = ward.bed->transform()->position();
    const Vector3 startScale = pill->transform()->localScale();
    doctor->PillJump();
    EXPECT_EQ(LastTreatmentSound(), audio->Clip(SFX::TREATMENT_THROW));
    // D = 0.95 s. Just before half way the pill is nearly three times its size; just after, the
    // shrinking half starts from 2t - D, about 2.9 times.
    Frames(1, 0.47f);
    // t1 is about 0.495, so the growing half gives a factor of 1 + 4 * 0.495, about 2.98.
    const float t1 = 0.47f / 0.95f;
    EXPECT_NEAR(pill->transform()->localScale().x, startScale.x * (1.0f + 2.0f * (2.0f * t1)), 1e-3f);
    const Vector3 expected = CustomLerp::QuadraticLerp(start, CustomLerp::GetMidPoint(start, end, 10.0f), end, t1);
    EXPECT_LT((pill->transform()->position() - expected).magnitude(), 1e-3f);
    // A quadratic curve gets only half of its control point's lift: 2 * t * (1 - t) * 10 is about
    // 5 near half way. The bound of 4 leaves room for a height difference between pill and bed.
    EXPECT_GT(pill->transform()->position().y, start.y + 4.0f) << "the arc rises 10 m over the midpoint";
    Frames(1, 0.01f);
    // The two steps add up to 0.48 s, so t2 is about 0.505 and the factor 3 - 2 * (1.011 - 0.95),
    // about 2.88.
    const float t2 = 0.48f / 0.95f;
    EXPECT_NEAR(pill->transform()->localScale().x, startScale.x * (3.0f - 2.0f * (2.0f * t2 - 0.95f)), 1e-3f);
    EXPECT_NEAR(pill->transform()->localScale().x, 2.9f * startScale.x, 0.05f);

    Leave();  // the end point was read at the throw; leaving also hides the props
    EXPECT_EQ(player->Bed(), nullptr);
    // What is left of the flight, less three frames, plus 0.04 s so that the check falls just
    // after the landing.
    Run(0.95f - 0.48f - 3.0f * kFrame + 0.04f);
    EXPECT_LT((pill->transform()->position() - end).magnitude(), 1e-4f);
    EXPECT_FALSE(pill->activeSelf());
    // The pill rests hidden at the bed for a while before it is put back. This wait covers that
    // pause; checking earlier would still find it at the bed.
    Run(0.52f);
    EXPECT_LT((pill->transform()->position() - start).magnitude(), 1e-4f);
    EXPECT_EQ(pill->transform()->localScale(), startScale);
    EXPECT_FALSE(pill->activeSelf()) << "put back, still hidden";
}

TEST_F(PlayerTreatmentTest, ThePillIsBackToItsStartSizeAtNinetySevenAndAHalfPercent) {
    MakeWard();
    LayInBed(ward.bed, PoolID::Patient_NoLeg, Illness::NoLeg);
    StandAtBed();
    const Vector3 startScale = pill->transform()->localScale();
    doctor->PillJump();
    // At t = 0.95 the factor is 3 - 2 * (1.9 - 0.95) = 1.1.
    Frames(1, 0.95f * 0.95f);  // t = 0.95: still shrinking
    EXPECT_NEAR(pill->transform()->localScale().x, startScale.x * (3.0f - 2.0f * (2.0f * 0.95f - 0.95f)), 1e-3f);
    // The factor reaches 1 where 2t - 0.95 = 1, at t = 0.975. At 0.976 the formula alone would
    // give 0.996, so the size has to be limited to the start scale.
    Frames(1, 0.95f * 0.026f);  // t = 0.976: the factor has reached 1
    EXPECT_NEAR(pill->transform()->localScale().x, startScale.x, 1e-4f);
}

TEST_F(PlayerTreatmentTest, TheNeedleOfTheBedIsInjectedWithItsSound) {
    MakeWard();
    LayInBed(ward.bed, PoolID::Patient_NoLeg, Illness::NoLeg);
    StandAtBed();
    // This call makes the needle set on the bed play Inject and sounds the shot. The animator
    // shows the new state only after the next frame.
    doctor->HideNeedle();
    Frames(1, kFrame);
    EXPECT_EQ(needle->GetCurrentAnimatorStateInfo(0).name, "Inject");
    EXPECT_EQ(LastTreatmentSound(), audio->Clip(SFX::TREATMENT_SHOT));
    doctor->ElectricDischarge();
    EXPECT_EQ(LastTreatmentSound(), audio->Clip(SFX::ELECTRIC_CHARGE));
}

// The ward has a bed, but the player never enters its zone, so the doctor has no bed to throw at
// or inject.
TEST_F(PlayerTreatmentTest, ClipEventsWithoutABedAreLoggedAndChangeNothing) {
    MakeWard();
    // Has to exist before the calls below, or their warning would not be captured.
    engine::LogCapture log;
    const Vector3 pillAt = pill->transform()->position();
    doctor->PillJump();
    doctor->HideNeedle();
    Frames(2, kFrame);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "no bed is treated"));
    EXPECT_EQ(pill->transform()->position(), pillAt);
    EXPECT_EQ(needle->GetCurrentAnimatorStateInfo(0).name, "Idle");
}

// The treatment clips reach the doctor's operations by their names.
TEST_F(PlayerTreatmentTest, TheDoctorControllerRaisesThePillJumpDuringThePillTreatment) {
    MakeWard();
    LayInBed(ward.bed, PoolID::Patient_NoArm, Illness::NoArm);
    StandAtBed();
    // Nothing here calls PillJump by hand, so the throw sound shows that the clip itself raised
    // the event.
    ASSERT_TRUE(RunUntil([this] { return LastTreatmentSound() == audio->Clip(SFX::TREATMENT_THROW); }, 2.5f));
    // The pill is hidden on landing, 0.95 s after the throw. RunUntil stops there, before the pill
    // is put back, so its position can still be compared with the bed.
    ASSERT_TRUE(RunUntil([this] { return !pill->activeSelf(); }, 1.5f));
    EXPECT_LT((pill->transform()->position() - ward.bed->transform()->position()).magnitude(), 1e-4f);
}

}  // namespace
}  // namespace game::test
