// The bed zone on its own: an empty bed, the gauge canvas, the marking pulse, and the subscribers of
// OnGaugeFilled.
#include "tests/game/hospital/HospitalTestSupport.h"

namespace game::test {
namespace {

// Counts the calls of OnGaugeFilled; one of them may take itself out while it runs.
class GaugeListener : public engine::Component {
    ENGINE_TYPE(GaugeListener)
public:
    int heard = 0;
    // When set, the listener removes its own subscription from inside the call, which changes the
    // subscriber list while the zone is going through it.
    BedZone* unsubscribeFrom = nullptr;
    void Heard() {
        ++heard;
        if (unsubscribeFrom) unsubscribeFrom->RemoveOnGaugeFilled(this, &GaugeListener::Heard);
    }
    // Adds 100 so that a single unwanted call stands out from the counts of Heard.
    void Other() { heard += 100; }
};

class BedZoneTest : public HospitalTest {
protected:
    // The bed comes last, since it registers with the patient manager as it is created. The 0.3 is
    // the time in seconds that its gauge takes to fill, kept short for the tests.
    void SetUp() override {
        HospitalTest::SetUp();
        MakePlayerAndManagers();
        MakeWalkInPools(1);
        MakePatientManager(3);
        bed = MakeBed("BedA", Vector3(6.0f, 0.0f, 4.0f), 0.3f);
    }

    // A walk-in patient put straight into the bed, as if it had walked there and lain down.
    PatientControl* LayPatient() {
        PatientControl* patient = patients->SummonPatient(PoolID::Patient_Headache);
        patients->GetTopPatient();
        // The bed is taken out of the free register as the reception would do. The fixture makes
        // only one, so this helper can be used once per test.
        Bed* taken = patients->GetFreeBed();
        patient->SetBed(taken);
        patient->SetTarget(taken->PatientStart());
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(RunUntil([patient] { return patient->Phase() == PatientPhase::InBed; }, 30.0f));
        return patient;
    }

    GaugeListener* Listener(const std::string& name) {
        return GameObject::Create(name)->AddComponent<GaugeListener>();
    }

    BedParts bed;
};

TEST_F(BedZoneTest, AnEmptyBedFillsNothingHidesItsGaugeAndStillGreetsThePlayer) {
    // Switched on by hand, so that finding it off later proves the zone hid it.
    bed.gaugeCanvas->SetEnabled(true);
    StandIn(bed.zone->transform()->position());
    Run(1.0f);
    EXPECT_EQ(bed.zone->GaugeFill(), 0.0f);
    EXPECT_FALSE(bed.gaugeCanvas->enabled());
    // The pulse answers to the player standing there, not to a patient: the canvas grows to 1.2
    // and is back at 1 within 0.2 s of leaving.
    EXPECT_FLOAT_EQ(bed.zoneCanvas->transform()->localScale().x, 1.2f);
    Leave();
    Run(0.2f);
    EXPECT_FLOAT_EQ(bed.zoneCanvas->transform()->localScale().x, 1.0f);
}

TEST_F(BedZoneTest, TheGaugeFillsLinearlyWhileANurseTreatsAndPaysThePatientsMoney) {
    PatientControl* patient = LayPatient();
    bed.bed->SetNurseAI(true);
    Frames(5, kFrame);
    // Each frame adds its share of the 0.3 s fill time, so five frames give 5 * kFrame / 0.3 of a
    // full gauge.
    EXPECT_NEAR(bed.zone->GaugeFill(), 5 * kFrame / 0.3f, 1e-4f);
    ASSERT_TRUE(RunUntil([patient] { return patient->Phase() == PatientPhase::Treated; }, 1.0f));
    EXPECT_EQ(bed.zone->GaugeFill(), 0.0f) << "the action resets the gauge";
    // The phase changes before the money is complete, so the stack gets up to 3 s to reach the
    // five banknotes.
    ASSERT_TRUE(RunUntil([this] { return bed.stack->Count() == 5; }, 3.0f));
}

TEST_F(BedZoneTest, OnGaugeFilledCallsEachSubscriptionOnceAndSkipsTheDestroyed) {
    GaugeListener* twice = Listener("Twice");
    GaugeListener* leaving = Listener("Leaving");
    GaugeListener* gone = Listener("Gone");
    bed.zone->AddOnGaugeFilled(twice, &GaugeListener::Heard);
    bed.zone->AddOnGaugeFilled(twice, &GaugeListener::Heard);
    bed.zone->AddOnGaugeFilled(twice, &GaugeListener::Other);
    // Removal matches both the object and the method: the two Heard subscriptions of the same
    // listener stay. If Other were still called, heard would end at 102 and not 2.
    bed.zone->RemoveOnGaugeFilled(twice, &GaugeListener::Other);
    leaving->unsubscribeFrom = bed.zone;
    bed.zone->AddOnGaugeFilled(leaving, &GaugeListener::Heard);
    bed.zone->AddOnGaugeFilled(gone, &GaugeListener::Heard);
    engine::Object::Destroy(gone->gameObject());
    // Two for Twice, one for Leaving and one for Gone, which still counts although its object has
    // been destroyed; it is passed over when the gauge fills.
    EXPECT_EQ(bed.zone->OnGaugeFilledCount(), 4);

    PatientControl* patient = LayPatient();
    bed.bed->SetNurseAI(true);
    ASSERT_TRUE(RunUntil([patient] { return patient->Phase() == PatientPhase::Treated; }, 1.0f));
    EXPECT_EQ(twice->heard, 2) << "added twice, called twice; the other operation was removed";
    EXPECT_EQ(leaving->heard, 1);
    EXPECT_EQ(bed.zone->OnGaugeFilledCount(), 3) << "the one that left took out its own subscription";
}

TEST_F(BedZoneTest, ANurseAndThePlayerTogetherDoNotTreatFaster) {
    PatientControl* patient = LayPatient();
    StandIn(bed.zone->transform()->position());
    bed.bed->SetNurseAI(true);
    // The checks below use the difference from this value, so they do not depend on the gauge
    // being empty here.
    const float before = bed.zone->GaugeFill();
    Frames(5, kFrame);
    // If the player and the nurse each added their own time, the gain would be twice this.
    EXPECT_NEAR(bed.zone->GaugeFill() - before, 5 * kFrame / 0.3f, 1e-4f);
    // The nurse keeps it filling when the player walks away.
    Leave();
    // The player's exit must neither reset nor empty the gauge while the nurse is still treating.
    EXPECT_GT(bed.zone->GaugeFill(), before);
    ASSERT_TRUE(RunUntil([patient] { return patient->Phase() == PatientPhase::Treated; }, 1.0f));
}

}  // namespace
}  // namespace game::test
