// The emergency variants: boarding the nurse's mobile bed, rolling onto the bed, lying, getting up and
// returning to the pool, with the looks each variant changes at those moments. The nurse's share is
// played by the test.
#include "game/hospital/MissingLimbAnimControl.h"
#include "game/hospital/PatientElect.h"
#include "game/hospital/PatientNoLimb.h"
#include "game/hospital/PatientPregnant.h"
#include "tests/game/hospital/HospitalTestSupport.h"

namespace game::test {
namespace {

using Json = nlohmann::json;

// Takes the three emergency variants from the mobile bed to the treatment bed and back to their
// pools, checking which meshes, materials and effects show at each moment. Each variant has a
// template with just the parts its component refers to, and a pool of one. The tests call the
// helpers in the order Board, UntilBoarded, Roll, UntilLying, Treat, UntilPooled, since each
// starts from the state the one before leaves. Only the end of the roll, not the boarding,
// registers the bed as occupied.
class PatientVariantTest : public HospitalTest {
protected:
    void SetUp() override {
        HospitalTest::SetUp();
        MakePlayerAndManagers();
        // Both materials must exist before MakePools runs, because the limb template takes raw
        // pointers to them. The fixture keeps ownership.
        healed = std::make_unique<engine::Material>();
        healed->name = "Healed";
        blood = std::make_unique<engine::Material>();
        blood->name = "Blood";
        // With one patient per pool, a test that finds its patient inactive knows that the pool
        // has it back.
        MakePools({{ElectTemplate(), 1}, {NoLimbTemplate(), 1}, {PregnantTemplate(), 1}});
        MakePatientManager(3);
        bed = MakeBed("BedA", Vector3(6.0f, 0.0f, 4.0f), 0.3f);
        mobileBed = Marker("MobileBed", Vector3(2.0f, 0.0f, 4.0f));
        patientPos = Child(mobileBed, "PatientPos", Vector3(0.0f, 0.5f, 0.0f));
    }

    // Emergency patients keep their agent off until they get up; the templates start that way.
    static void AgentOff(GameObject* body) { body->GetComponent<engine::NavMeshAgent>()->SetEnabled(false); }

    GameObject* ElectTemplate() {
        // The callback fills two maps: r holds the objects under short keys, and f gives a
        // component field the key to look up. So "_mesh" set to "mesh" points to the object stored
        // as r["mesh"].
        return PatientTemplate<PatientElect>(PoolID::Patient_Electrocuted, [](GameObject* body, Json& f, Refs& r) {
            AgentOff(body);
            r["mesh"] = Child(body, "Mesh", Vector3::zero);
            GameObject* skeleton = Child(body, "Skeleton", Vector3::zero);
            skeleton->SetActive(false);
            r["skeleton"] = skeleton;
            GameObject* vfx = Child(body, "ElectricVFX", Vector3::zero);
            // The effect must not start by itself, or the later check that it emits only during
            // the shock would mean nothing.
            vfx->AddComponent<engine::ParticleSystem>()->main.playOnAwake = false;
            r["vfx"] = vfx;
            f["_mesh"] = "mesh";
            f["_skeletonMesh"] = "skeleton";
            f["_electricVFX"] = "vfx";
        });
    }

    GameObject* NoLimbTemplate() {
        return PatientTemplate<PatientNoLimb>(PoolID::Patient_NoArm, [this](GameObject* body, Json& f, Refs& r) {
            AgentOff(body);
            GameObject* mesh = Child(body, "Mesh", Vector3::zero);
            mesh->AddComponent<engine::MeshRenderer>()->SetMaterial(blood.get());
            GameObject* limb = Child(body, "MissingLimb", Vector3::zero);
            GameObject* growing = Child(body, "LimbScaleLerp", Vector3::zero);
            growing->SetActive(false);
            GameObject* real = Child(body, "RealLimb", Vector3::zero);
            real->SetActive(false);
            auto* relay = growing->AddComponent<MissingLimbAnimControl>();
            // The relay sits on the growing limb and not on the patient, so its field is wired
            // here directly and the real limb needs no entry in r.
            engine::ApplyFields(*relay, {{"_realMissingLimb", "real"}}, {{"real", real}});
            r["mesh"] = mesh;
            r["limb"] = limb;
            r["growing"] = growing;
            r["healed"] = healed.get();
            r["blood"] = blood.get();
            f["_mesh"] = "mesh";
            f["_missingLimb"] = "limb";
            f["_missingLimbScaleLerp"] = "growing";
            // This field takes a list, so the value is an array with one key. The material checks
            // read the renderer on that mesh.
            f["_renderers"] = {"mesh"};
            f["_healedMaterial"] = "healed";
            f["_bloodMaterial"] = "blood";
        });
    }

    GameObject* PregnantTemplate() {
        return PatientTemplate<PatientPregnant>(PoolID::Patient_Pregnant, [](GameObject* body, Json& f, Refs& r) {
            AgentOff(body);
            r["before"] = Child(body, "MeshBefore", Vector3::zero);
            GameObject* after = Child(body, "MeshAfter", Vector3::zero);
            after->SetActive(false);
            r["after"] = after;
            // The offset is not zero, so the pool test can tell a restored position from one that
            // was merely reset to the origin.
            GameObject* group = Child(body, "BabyGroup", Vector3(0.0f, 1.0f, 0.2f));
            GameObject* baby = Child(group, "Baby", Vector3::zero);
            baby->SetActive(false);
            r["group"] = group;
            r["baby"] = baby;
            f["_meshBefore"] = "before";
            f["_meshAfter"] = "after";
            f["_baby"] = "baby";
            f["_babyGroup"] = "group";
        });
    }

    // The nurse at the ambulance: the patient from its pool, prepared, put on the mobile bed.
    PatientControl* Board(const std::string& pool, const std::string& illness) {
        // This check also does work: GetFreeBed takes the bed out of the free register. Without
        // the call the bed would stay free while a patient is on the way to it.
        EXPECT_EQ(patients->GetFreeBed(), bed.bed) << "the nurse reserves the bed";
        GameObject* object = pools->GetObject(pool);
        auto* p = object->GetComponent<PatientControl>();
        p->InitPatient(illness);
        object->transform()->SetPosition(patientPos->transform()->position());
        // The bed is assigned before boarding although the patient is not there yet. It is the bed
        // the nurse has reserved, and it stays unoccupied until the roll ends.
        p->SetBed(bed.bed);
        p->GetOnERBed(patientPos->transform());
        return p;
    }
    static GameObject* Part(const PatientControl* p, const std::string& name) { return PartOf(p, name); }
    static std::string State(const PatientControl* p) { return p->Anim()->GetCurrentAnimatorStateInfo(0).name; }
    static float StateTime(const PatientControl* p) { return p->Anim()->GetCurrentAnimatorStateInfo(0).normalizedTime; }

    void UntilBoarded(PatientControl* p) {
        ASSERT_TRUE(RunUntil([p] { return !p->IsGettingOnBed(); }, 5.0f));
    }
    // The nurse aligned at the bed: the roll starts; returns how often she was released.
    void Roll(PatientControl* p) {
        // The callback stands for the nurse's release and adds to the fixture's count, which the
        // tests read later. One frame is then run so that the animator can enter the roll state.
        p->TriggerBedTransfer(bed.bed->PatientStart(), [this] { ++released; });
        Frames(1, kFrame);
        ASSERT_EQ(State(p), "PatientRollOnBed");
    }
    void UntilLying(PatientControl* p) {
        ASSERT_TRUE(RunUntil([p] { return p->Phase() == PatientPhase::InBed; }, 5.0f));
    }
    void Treat(PatientControl* p) {
        bed.bed->SetNurseAI(true);
        ASSERT_TRUE(RunUntil([p] { return p->Phase() == PatientPhase::Treated; }, 3.0f));
        // The nurse stops as soon as the treatment is done. The patient is then still getting up,
        // so the tests can check the looks at that moment.
        bed.bed->SetNurseAI(false);
    }
    void UntilPooled(PatientControl* p) {
        ASSERT_TRUE(RunUntil([p] { return !p->gameObject()->activeSelf(); }, 40.0f)) << PatientPhaseName(p->Phase());
    }

    std::unique_ptr<engine::Material> healed;
    std::unique_ptr<engine::Material> blood;
    BedParts bed;
    GameObject* mobileBed = nullptr;
    GameObject* patientPos = nullptr;
    int released = 0;
};

TEST_F(PatientVariantTest, BoardingTheMobileBedChangesOnlyTheLooks) {
    PatientControl* p = Board(PoolID::Patient_Electrocuted, Illness::Electrocuted);
    EXPECT_EQ(p->PatientIllness(), "Electrocuted");
    EXPECT_EQ(p->Phase(), PatientPhase::OnMobileBed);
    // The patient is given PatientPos as its place but becomes a child of the mobile bed itself,
    // so it moves along when the bed is pushed.
    EXPECT_EQ(p->transform()->parent(), mobileBed->transform());
    EXPECT_NEAR(p->transform()->localEulerAngles().y, 180.0f, 0.01f);
    EXPECT_FALSE(Part(p, "Mesh")->activeSelf());
    EXPECT_FALSE(p->NavAgent()->enabled()) << "an emergency patient keeps its agent off";
    // The payment is drawn, so only its range can be checked: 3, 4 or 5 bills.
    EXPECT_GE(p->Money(), 3);
    EXPECT_LT(p->Money(), 6);

    UntilBoarded(p);
    EXPECT_GE(StateTime(p), 0.75f);
    EXPECT_TRUE(Part(p, "Mesh")->activeSelf());
    EXPECT_EQ(p->Phase(), PatientPhase::OnMobileBed);
    EXPECT_EQ(bed.bed->CurrentPatient(), nullptr);
    // A walk-in patient's boarding ends by occupying the bed. Here the patient is only on the
    // mobile bed, so the same moment must leave the register alone.
    EXPECT_FALSE(patients->IsOccupied(bed.bed));
    // Nothing more happens when the clip's own end event comes too.
    Run(1.5f);
    EXPECT_FALSE(patients->IsOccupied(bed.bed));
}

TEST_F(PatientVariantTest, TheElectrocutedPatientShowsItsSkeletonWhileTheRollAsksAndRegistersAtItsEnd) {
    PatientControl* p = Board(PoolID::Patient_Electrocuted, Illness::Electrocuted);
    UntilBoarded(p);
    Roll(p);
    EXPECT_EQ(p->transform()->parent(), bed.bed->PatientStart());
    // Taken at the start of the roll and compared when it ends. The root is then set to the bed's
    // start point, and the visible body must not jump with it.
    const Vector3 meshAt = Part(p, "Mesh")->transform()->position();
    auto* vfx = Part(p, "ElectricVFX")->GetComponent<engine::ParticleSystem>();

    // The roll clip raises SpecialMesh at 30 % and BackToNormal at 70 %.
    ASSERT_TRUE(RunUntil([p] { return StateTime(p) > 0.4f; }, 3.0f));
    EXPECT_TRUE(Part(p, "Skeleton")->activeSelf());
    EXPECT_FALSE(Part(p, "Mesh")->activeSelf());
    EXPECT_TRUE(vfx->isEmitting());
    ASSERT_TRUE(RunUntil([p] { return StateTime(p) > 0.8f; }, 3.0f));
    EXPECT_FALSE(Part(p, "Skeleton")->activeSelf());
    EXPECT_TRUE(Part(p, "Mesh")->activeSelf());
    EXPECT_FALSE(vfx->isEmitting());
    // The nurse has to stay until the roll is complete, so at 80 % of the clip she has not been
    // released.
    EXPECT_EQ(released, 0);

    UntilLying(p);
    EXPECT_EQ(bed.bed->CurrentPatient(), p);
    EXPECT_EQ(patients->OccupiedBeds(), (std::vector<Bed*>{bed.bed}));
    EXPECT_EQ(released, 1);
    EXPECT_EQ(p->transform()->localPosition(), Vector3::zero);
    EXPECT_LT((Part(p, "Mesh")->transform()->position() - meshAt).magnitude(), 1e-4f) << "the body stays where it lay";

    // The end event again (a looping or repeated clip) releases nobody twice.
    p->Anim()->GetComponent<PatientAnimControl>()->FinishRollOnBed();
    EXPECT_EQ(released, 1);

    // Leaves the skeleton showing on purpose, so that the checks after the treatment prove that
    // getting up restores the mesh.
    p->SpecialMesh();  // the lying clips may shock it again
    Treat(p);
    EXPECT_TRUE(Part(p, "Mesh")->activeSelf()) << "getting up restores the normal body";
    EXPECT_FALSE(Part(p, "Skeleton")->activeSelf());
    EXPECT_TRUE(p->NavAgent()->enabled());
    // The patient is up but the clip is still running, so the bed is not free yet. It is free by
    // the time the patient is back in its pool.
    EXPECT_FALSE(patients->IsFree(bed.bed));
    UntilPooled(p);
    EXPECT_TRUE(patients->IsFree(bed.bed));
    EXPECT_FALSE(p->NavAgent()->enabled());
    EXPECT_EQ(p->transform()->parent(), poolParent->transform());
}

TEST_F(PatientVariantTest, TheNoLimbPatientGrowsItsLimbBackAndGetsTheHealedLook) {
    PatientControl* p = Board(PoolID::Patient_NoArm, Illness::NoArm);
    auto* renderer = Part(p, "Mesh")->GetComponent<engine::MeshRenderer>();
    EXPECT_FALSE(Part(p, "Mesh")->activeSelf());
    EXPECT_FALSE(Part(p, "MissingLimb")->activeSelf());
    UntilBoarded(p);
    EXPECT_TRUE(Part(p, "Mesh")->activeSelf());
    EXPECT_FALSE(Part(p, "MissingLimb")->activeSelf()) << "the missing limb stays hidden after boarding";
    Roll(p);
    UntilLying(p);
    // Lying down alone heals nothing: the blood material stays until the treatment is over.
    EXPECT_EQ(renderer->sharedMaterial(), blood.get());

    Treat(p);
    EXPECT_TRUE(Part(p, "LimbScaleLerp")->activeSelf());
    EXPECT_EQ(renderer->sharedMaterial(), healed.get());
    EXPECT_TRUE(p->NavAgent()->enabled());
    // The growing limb's clip ends: the real limb shows, the growing one hides.
    Part(p, "LimbScaleLerp")->GetComponent<MissingLimbAnimControl>()->EndLimbScale();
    EXPECT_TRUE(Part(p, "RealLimb")->activeSelf());
    EXPECT_FALSE(Part(p, "LimbScaleLerp")->activeSelf());

    UntilPooled(p);
    EXPECT_EQ(renderer->sharedMaterial(), blood.get()) << "back in the pool it looks injured again";
    EXPECT_FALSE(p->NavAgent()->enabled());
}

TEST_F(PatientVariantTest, ThePregnantPatientChangesHerBodyWhenAskedAndRestoresTheBabyInThePool) {
    PatientControl* p = Board(PoolID::Patient_Pregnant, Illness::Pregnant);
    engine::Transform* group = Part(p, "BabyGroup")->transform();
    // Remembered before the test moves the group, as the value the pool must bring back.
    const Vector3 groupAt = group->localPosition();
    EXPECT_FALSE(Part(p, "MeshBefore")->activeSelf());
    EXPECT_FALSE(Part(p, "MeshAfter")->activeSelf());
    UntilBoarded(p);
    EXPECT_TRUE(Part(p, "MeshBefore")->activeSelf());
    EXPECT_FALSE(Part(p, "MeshAfter")->activeSelf());

    // Both calls are made by hand, to show that the change of body can be undone before the roll
    // has even started.
    p->SpecialMesh();
    EXPECT_FALSE(Part(p, "MeshBefore")->activeSelf());
    EXPECT_TRUE(Part(p, "MeshAfter")->activeSelf());
    p->BackToNormal();
    EXPECT_TRUE(Part(p, "MeshBefore")->activeSelf());
    EXPECT_FALSE(Part(p, "MeshAfter")->activeSelf());

    Roll(p);
    UntilLying(p);
    // The animation shows the baby and carries the group away.
    Part(p, "BabyGroup/Baby")->SetActive(true);
    group->SetLocalPosition(Vector3(1.0f, 0.0f, 1.0f));
    group->SetLocalRotation(engine::Quaternion::Euler(0.0f, 45.0f, 0.0f));
    Treat(p);
    UntilPooled(p);
    EXPECT_EQ(group->localPosition(), groupAt);
    // The angle between the rotations is compared, not their components, because a quaternion and
    // its negative describe the same rotation.
    EXPECT_NEAR(engine::Quaternion::Angle(group->localRotation(), engine::Quaternion::identity), 0.0f, 0.01f);
    EXPECT_FALSE(Part(p, "BabyGroup/Baby")->activeSelf());
}

}  // namespace
}  // namespace game::test
