// The headless snapshot's sections of the walk-in flow.
#include "engine/host/Snapshot.h"
#include "game/hospital/PatientSnapshot.h"
#include "tests/game/hospital/HospitalTestSupport.h"

namespace game::test {
namespace {

using nlohmann::json;

// Brings patients and beds into known states and checks what the headless snapshot reports about
// them. The fixture registers the hospital sections and builds two walk-in pools with two patients
// each. The tests act as the reception: they summon a patient, wait for it to reach the line, take
// it off, and give it a bed and a target. The snapshot is then taken once, and its entries are
// looked up by name.
class PatientSnapshotTest : public HospitalTest {
protected:
    void SetUp() override {
        HospitalTest::SetUp();
        // The sections are shared by the whole test program. They are cleared before registering,
        // so that none is left from an earlier test, and again in TearDown, so that none outlives
        // this scene.
        engine::Snapshot::ClearSections();
        RegisterHospitalSnapshot();
        MakePlayerAndManagers();
        MakeWalkInPools(2);
        MakePatientManager(3);
    }
    void TearDown() override {
        engine::Snapshot::ClearSections();
        HospitalTest::TearDown();
    }

    // Returns a reference into the list, so the snapshot must outlive the result. A missing name
    // throws, which fails the test with that name instead of going on with a wrong entry.
    static const json& Named(const json& list, const std::string& name) {
        for (const json& entry : list)
            if (entry["name"] == name) return entry;
        throw std::runtime_error("no entry named " + name);
    }
};

TEST_F(PatientSnapshotTest, PatientsBedsRegistersAndTheReceptionAreReported) {
    BedParts occupied = MakeBed("BedA", Vector3(6.0f, 0.0f, 4.0f));
    BedParts freeBed = MakeBed("BedB", Vector3(6.0f, 0.0f, 8.0f));
    BedParts reserved = MakeBed("BedC", Vector3(-6.0f, 0.0f, 8.0f));
    PatientControl* lying = patients->SummonPatient(PoolID::Patient_Headache);
    ASSERT_TRUE(RunUntil([this] { return patients->PatientInQueueCheck(); }));
    patients->GetTopPatient();
    // Beds are handed out in the order they were made, so this call returns BedA, the bed whose
    // start point is used as the target on the next line.
    lying->SetBed(patients->GetFreeBed());
    lying->SetTarget(occupied.bed->PatientStart());
    ASSERT_TRUE(RunUntil([lying] { return lying->Phase() == PatientPhase::InBed; }, 30.0f));
    ASSERT_EQ(patients->GetFreeBed(), freeBed.bed);
    // BedB was taken first and goes back behind BedC, so the next call returns BedC. That leaves A
    // occupied, C reserved and B as the only free bed.
    patients->AddFreeBed(freeBed.bed);  // back at the end: C first, then B
    ASSERT_EQ(patients->GetFreeBed(), reserved.bed);
    // Summoned only after the first patient has left the line, so it gets queue number 0. No frame
    // runs before the snapshot, so it is still walking to its slot.
    PatientControl* queued = patients->SummonPatient(PoolID::Patient_Stomachache);

    const json snapshot = engine::Snapshot::Take();
    const json& list = snapshot["patients"];
    ASSERT_EQ(list.size(), 4u) << "every patient of the pools, lent or not";
    EXPECT_EQ(PatientSnapshotName(lying), "Patient_Headache#0");
    const json& a = Named(list, PatientSnapshotName(lying));
    EXPECT_EQ(a["poolId"], PoolID::Patient_Headache);
    EXPECT_EQ(a["illness"], "Basic");
    EXPECT_EQ(a["phase"], "inBed");
    EXPECT_EQ(a["bed"], "BedA");
    EXPECT_TRUE(a["queueNumber"].is_null());
    EXPECT_EQ(a["position"].size(), 3u);
    const json& q = Named(list, PatientSnapshotName(queued));
    EXPECT_EQ(q["phase"], "walkingToSlot");
    EXPECT_EQ(q["queueNumber"], 0);
    EXPECT_TRUE(q["bed"].is_null());
    int pooled = 0;
    for (const json& entry : list) pooled += entry["phase"] == "pooled" ? 1 : 0;
    // Four patients exist, one is lying and one is queued, which leaves two in their pools.
    EXPECT_EQ(pooled, 2);

    const json& beds = snapshot["beds"];
    EXPECT_EQ(Named(beds, "BedA")["state"], "occupied");
    EXPECT_EQ(Named(beds, "BedA")["patient"], PatientSnapshotName(lying));
    EXPECT_EQ(Named(beds, "BedA")["occupied"], true);
    EXPECT_EQ(Named(beds, "BedA")["free"], false);
    EXPECT_EQ(Named(beds, "BedA")["fill"], 0.0f);
    EXPECT_EQ(Named(beds, "BedA")["nurse"], false);
    EXPECT_EQ(Named(beds, "BedB")["state"], "free");
    EXPECT_TRUE(Named(beds, "BedB")["patient"].is_null());
    EXPECT_EQ(Named(beds, "BedC")["state"], "reserved");

    EXPECT_EQ(snapshot["registers"]["line"], json::array({PatientSnapshotName(queued)}));
    EXPECT_EQ(snapshot["registers"]["freeBeds"], json::array({"BedB"}));
    EXPECT_EQ(snapshot["registers"]["occupiedBeds"], json::array({"BedA"}));
    EXPECT_EQ(snapshot["reception"]["open"], false);
    EXPECT_EQ(snapshot["reception"]["receptionist"], false);
    EXPECT_TRUE(snapshot["reception"]["fill"].is_null()) << "no reception zone in this scene";
}

TEST_F(PatientSnapshotTest, ABedUnderAHiddenGroupIsLockedAndOneBeingLeftIsSaidSo) {
    GameObject* group = GameObject::Create("Level2");
    // The group is hidden before the bed is made under it. Otherwise BedL would join the free
    // beds, as BedA does.
    group->SetActive(false);
    BedParts bed = MakeBed("BedA", Vector3(6.0f, 0.0f, 4.0f), 0.2f);
    MakeBed("BedL", Vector3(-6.0f, 0.0f, 4.0f), 1.0f, group->transform());
    ASSERT_EQ(patients->FreeBeds(), (std::vector<Bed*>{bed.bed})) << "a locked bed is not created yet";

    PatientControl* patient = patients->SummonPatient(PoolID::Patient_Headache);
    ASSERT_TRUE(RunUntil([this] { return patients->PatientInQueueCheck(); }));
    patients->GetTopPatient();
    patient->SetBed(patients->GetFreeBed());
    patient->SetTarget(bed.bed->PatientStart());
    ASSERT_TRUE(RunUntil([patient] { return patient->Phase() == PatientPhase::InBed; }, 30.0f));
    bed.bed->SetNurseAI(true);
    ASSERT_TRUE(RunUntil([patient] { return patient->Phase() == PatientPhase::Treated; }, 2.0f));

    const json snapshot = engine::Snapshot::Take();
    // The snapshot has to be taken before the get-up clip ends. The bed is in neither register
    // now, as a reserved one would be, but it is reported with a state of its own.
    EXPECT_EQ(Named(snapshot["beds"], "BedA")["state"], "beingLeft");
    EXPECT_EQ(Named(snapshot["beds"], "BedL")["state"], "locked");
    EXPECT_EQ(Named(snapshot["patients"], PatientSnapshotName(patient))["phase"], "treated");
}

}  // namespace
}  // namespace game::test
