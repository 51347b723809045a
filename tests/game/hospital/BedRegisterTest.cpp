// The free and occupied bed registers and a bed's registration at its creation.
#include "tests/game/hospital/HospitalTestSupport.h"

namespace game::test {
namespace {

class BedRegisterTest : public HospitalTest {
protected:
    // The patient manager has to exist before the beds, because a bed enters the free register
    // while it is being created. The order of the three MakeBed calls is therefore the order of
    // the register.
    void SetUp() override {
        HospitalTest::SetUp();
        MakePlayerAndManagers();
        MakeWalkInPools();
        MakePatientManager(3);
        a = MakeBed("BedA", Vector3(6.0f, 0.0f, 0.0f)).bed;
        b = MakeBed("BedB", Vector3(6.0f, 0.0f, 4.0f)).bed;
        c = MakeBed("BedC", Vector3(6.0f, 0.0f, 8.0f)).bed;
    }
    std::vector<Bed*> Free() const { return patients->FreeBeds(); }
    std::vector<Bed*> Occupied() const { return patients->OccupiedBeds(); }

    Bed* a = nullptr;
    Bed* b = nullptr;
    Bed* c = nullptr;
};

// No frame is run before the checks, so both the registration and the saved key must be done by
// the time MakeBed returns. The default of 0 makes a key that was never written fail.
TEST_F(BedRegisterTest, BedsRegisterAsFreeInCreationOrderAndMarkTheirNames) {
    EXPECT_EQ(Free(), (std::vector<Bed*>{a, b, c}));
    EXPECT_TRUE(Occupied().empty());
    EXPECT_TRUE(patients->BedCheck());
    EXPECT_FALSE(patients->CheckOccupiedBed());
    for (const char* name : {"BedA", "BedB", "BedC"}) EXPECT_EQ(engine::PlayerPrefs::GetInt(name, 0), 1) << name;
}

// The free register is a queue: a, b, c becomes b, c when a is taken, and b, c, a when it is given
// back.
TEST_F(BedRegisterTest, TheFirstFreeBedIsTakenAndAReturnedBedGoesToTheEnd) {
    EXPECT_EQ(patients->GetFreeBed(), a);
    EXPECT_EQ(Free(), (std::vector<Bed*>{b, c}));
    patients->AddFreeBed(a);
    EXPECT_EQ(Free(), (std::vector<Bed*>{b, c, a}));
    EXPECT_EQ(patients->GetFreeBed(), b);
    EXPECT_EQ(patients->GetFreeBed(), c);
    EXPECT_EQ(patients->GetFreeBed(), a);
    EXPECT_FALSE(patients->BedCheck());
    EXPECT_EQ(patients->GetFreeBed(), nullptr) << "an empty register answers no bed";
}

TEST_F(BedRegisterTest, OccupiedBedsAreServedFirstFilledFirstAndRemovedByIdentity) {
    // Takes every bed out first, so that b and a are in neither register when they are added as
    // occupied and no move between registers mixes into this test.
    while (patients->GetFreeBed()) {}
    patients->AddOccupiedBed(b);
    patients->AddOccupiedBed(a);
    EXPECT_EQ(patients->GetOccupiedBed(), b);
    EXPECT_EQ(Occupied(), (std::vector<Bed*>{b, a})) << "GetOccupiedBed leaves the bed in the register";
    patients->RemoveOccupiedBed(c);
    EXPECT_EQ(Occupied(), (std::vector<Bed*>{b, a})) << "removing an absent bed changes nothing";
    patients->RemoveOccupiedBed(b);
    EXPECT_EQ(Occupied(), (std::vector<Bed*>{a}));
}

// A bed is in at most one register, and in each at most once, whatever the callers do.
TEST_F(BedRegisterTest, ABedIsNeverListedTwice) {
    // Adding a bed that is already free keeps its place: a stays first and is not sent to the end
    // as a returned bed would be.
    patients->AddFreeBed(a);
    EXPECT_EQ(Free(), (std::vector<Bed*>{a, b, c}));

    ASSERT_EQ(patients->GetFreeBed(), a);
    patients->AddOccupiedBed(a);
    patients->AddOccupiedBed(a);
    EXPECT_EQ(Occupied(), (std::vector<Bed*>{a}));

    // Starts after the repeated additions above, so the two warnings counted at the end belong to
    // the two moves between registers, one in each direction.
    engine::LogCapture log;
    patients->AddOccupiedBed(b);  // still free: it moves over
    EXPECT_EQ(Free(), (std::vector<Bed*>{c}));
    EXPECT_EQ(Occupied(), (std::vector<Bed*>{a, b}));
    patients->AddFreeBed(a);  // still occupied: it moves over
    EXPECT_EQ(Occupied(), (std::vector<Bed*>{b}));
    EXPECT_EQ(Free(), (std::vector<Bed*>{c, a}));
    EXPECT_EQ(log.Count(engine::LogType::Warning), 2u);
}

TEST_F(BedRegisterTest, ADestroyedBedIsSkippedByTheRegisters) {
    engine::Object::Destroy(a->gameObject());
    // Lets the destruction finish. Bed a was first in the register, so the next call has to pass
    // over it and answer b.
    Frames(1, kFrame);
    EXPECT_EQ(patients->GetFreeBed(), b);
    EXPECT_EQ(patients->GetFreeBed(), c);
    patients->AddOccupiedBed(c);
    engine::Object::Destroy(c->gameObject());
    Frames(1, kFrame);
    // The destroyed bed was the only occupied one, so the register must count as empty even though
    // nobody called RemoveOccupiedBed.
    EXPECT_FALSE(patients->CheckOccupiedBed());
    EXPECT_EQ(patients->GetOccupiedBed(), nullptr);
}

TEST_F(BedRegisterTest, ABedCreatedAgainWritesItsKeyAgain) {
    // An unlock marker of the same name recorded the bed as still locked.
    engine::PlayerPrefs::SetInt("BedD", 0);
    Bed* d = MakeBed("BedD", Vector3(-6.0f, 0.0f, 8.0f)).bed;
    // The key was 0 before the bed was made, so reading 1 proves a fresh write. The default of -1
    // would tell a missing key from one left at 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("BedD", -1), 1);
    EXPECT_EQ(Free().back(), d);
}

TEST_F(BedRegisterTest, PayingWithoutAPatientPaysNothing) {
    engine::LogCapture log;
    a->PayMoney();
    // Gives banknotes that arrive some time after the call a chance to show up; checking the stack
    // at once could pass too early.
    Run(1.0f);
    EXPECT_EQ(a->moneyStack()->Count(), 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "no patient"));
}

}  // namespace
}  // namespace game::test
