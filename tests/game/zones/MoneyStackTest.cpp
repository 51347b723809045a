/*
 * Drives a money stack frame by frame and checks both directions of its traffic: banknotes flying
 * from a payer onto the stack, and from the stack to a player standing in the money zone. A
 * payment starts a run of take-offs, or queues behind the current run, and landings raise the
 * stack's count. Entering the zone starts chains that empty the stack and turn arrivals into
 * money. The fixture builds one stack, one zone and one payer. The tests then compare count,
 * banknotes in flight, banknotes out of the pool and money, which must agree at rest.
 */
#include "tests/game/zones/ZoneTestSupport.h"

namespace game::test {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Compares axis by axis, so the tolerance bounds each coordinate and not the distance; float sums
// such as stacked layer heights would fail an exact comparison.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class MoneyStackTest : public ZoneTest {
protected:
    void SetUp() override {
        ZoneTest::SetUp();
        // The player waits away from the stack's zone.
        MakePlayerAndManagers(Vector3(-10.0f, 0.0f, 0.0f), 0.05f, 10, 0, 200);
        stack = MakeStack("Stack", Vector3(5.0f, 0.0f, 0.0f), 4);
        // The zone's fields refer to the stack's object, so the stack has to exist first.
        zone = MakeMoneyZone("MoneyZone", Vector3(0.0f, 0.0f, 5.0f), stack);
        // The payer shares x = 5 with the stack, so a flight between them hardly moves in x; the
        // moving-payer test relies on that.
        bed = GameObject::Create("Bed");
        bed->transform()->SetPosition(Vector3(5.0f, 0.0f, 3.0f));
        Frames(1, kFrame);  // a frame has run: flights read its duration
    }
    // Both conditions are needed, because a run ends at the first landing after its last take-off,
    // while other banknotes may still be flying. An idle stack gets no frame at all, so callers
    // must start something first. The frame cap turns a stuck run into a failed expectation and
    // not a hang. Only `stack` is watched; tests with other stacks step a fixed number of frames.
    void RunUntilIdle(int maxFrames = 2000) {
        for (int i = 0; i < maxFrames && (stack->isProducing() || stack->InFlight() > 0); ++i) Frames(1, kFrame);
    }
    void EnterZone() { Teleport(player, Vector3(0.0f, 0.0f, 5.0f)); }
    void LeaveZone() { Teleport(player, Vector3(-10.0f, 0.0f, 0.0f)); }

    OpenStack* stack = nullptr;
    MoneyZone* zone = nullptr;
    GameObject* bed = nullptr;
};

TEST_F(MoneyStackTest, PlacesFillALayerThenTheNextOneUp) {
    const Vector3 slot0 = stack->PlaceOf(0, 0);
    stack->ProduceMoney(5, bed->transform());
    RunUntilIdle();
    ASSERT_EQ(stack->Count(), 5);
    const auto& bills = stack->stackList();
    ExpectNear(bills[1]->transform()->position(), slot0 + Vector3(0.5f, 0.0f, 0.0f));
    ExpectNear(bills[4]->transform()->position(), slot0 + Vector3(0.0f, 0.15f, 0.0f));
    EXPECT_EQ(bills[4]->transform()->parent()->gameObject()->name, "Bills");
    // Five banknotes on four slots: 5 / 4 = 1 full layer and 5 % 4 = 1 slot used above it, so the
    // next place is layer 1, slot 1.
    EXPECT_EQ(stack->row(), 1);
    EXPECT_EQ(stack->col(), 1);

    GameObject* fifth = bills[4].get();
    EXPECT_EQ(stack->TakeTopStack(), fifth);
    EXPECT_EQ(stack->Count(), 4);
    // Taking the top banknote frees its place, so the next slot steps back to layer 1, slot 0.
    ExpectNear(stack->nextSlot(), slot0 + Vector3(0.0f, 0.15f, 0.0f));
}

// Each entry is read after a step, so index 14 is frame 15. The second flight needs 0.2375 x 60 =
// 14.25, so 15 frames from frame 2, and lands in frame 17. The third needs 13.54, so 14 frames
// from frame 4, and lands in frame 18. From the third take-off on, flying and landed add up to 3.
TEST_F(MoneyStackTest, TheNextBanknoteLeavesWhenProgressReachesHalfTheDurationInSeconds) {
    stack->ProduceMoney(3, bed->transform());
    std::vector<int> inFlight, landed;
    for (int i = 0; i < 18; ++i) {
        Frames(1, kFrame);
        inFlight.push_back(stack->InFlight());
        landed.push_back(stack->Count());
    }
    // Take-offs in frames 0, 2 and 4 (u reaches 0.125 after two frames of 1/60 s); flights of 0.25,
    // 0.2375 and 0.225625 s land in frames 15, 17 and 18.
    EXPECT_THAT(inFlight, ::testing::ElementsAre(1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 1, 0));
    EXPECT_THAT(landed, ::testing::ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 2, 3));
}

TEST_F(MoneyStackTest, APaymentDuringARunWaitsForTheRunToEnd) {
    stack->ProduceMoney(3, bed->transform());
    stack->ProduceMoney(2, bed->transform());
    EXPECT_EQ(stack->queuedRuns(), 1);
    Frames(14, kFrame);
    EXPECT_EQ(stack->queuedRuns(), 1);
    EXPECT_EQ(stack->InFlight(), 3);
    Frames(1, kFrame);  // the first landing after the third take-off ends the run
    EXPECT_EQ(stack->Count(), 1);
    EXPECT_EQ(stack->queuedRuns(), 0);
    EXPECT_TRUE(stack->isProducing());
    // Two of the first run, the first of the second, and one more of the second that the first run's
    // last flight starts at once: the runs share the count of banknotes still to take off.
    EXPECT_EQ(stack->InFlight(), 4);
    RunUntilIdle();
    EXPECT_EQ(stack->Count(), 5);
    EXPECT_EQ(BanknotesOut(), 5);
}

// Long frames: the frame outlasts a flight, so a flight can land before its take-off test ever passes.
struct LongFrameCase {
    const char* name;
    float frame;      // real frame time
    float timeScale;  // the game frame is frame x timeScale
    int framesAtScale1 = 0;  // frames of the run before the time scale changes (S pressed mid-run)
};
// GoogleTest finds this overload through the argument's namespace and prints the case name in
// failures in place of the raw bytes.
void PrintTo(const LongFrameCase& c, std::ostream* os) { *os << c.name; }

class MoneyStackLongFrameTest : public MoneyStackTest, public ::testing::WithParamInterface<LongFrameCase> {};

TEST_P(MoneyStackLongFrameTest, EveryBanknoteOfEveryPaymentArrives) {
    stack->ProduceMoney(5, bed->transform());
    stack->ProduceMoney(3, bed->transform());  // queued behind the first run
    Frames(GetParam().framesAtScale1, GetParam().frame);
    // Set after the opening frames, so the last case changes scale with flights already under way;
    // with framesAtScale1 at 0 the whole run uses the new scale.
    engine::Time::timeScale = GetParam().timeScale;
    // RunUntilIdle steps by kFrame, so the loop is repeated here with the case's own frame time.
    for (int i = 0; i < 200 && (stack->isProducing() || stack->InFlight() > 0); ++i) Frames(1, GetParam().frame);
    EXPECT_FALSE(stack->isProducing());
    EXPECT_EQ(stack->queuedRuns(), 0);
    EXPECT_EQ(stack->InFlight(), 0);
    EXPECT_EQ(stack->Count(), 8);
    EXPECT_EQ(BanknotesOut(), 8) << "every banknote out of the pool lies on the stack";

    stack->ProduceMoney(2, bed->transform());  // a later payment is not held up either
    for (int i = 0; i < 200 && (stack->isProducing() || stack->InFlight() > 0); ++i) Frames(1, GetParam().frame);
    EXPECT_EQ(stack->Count(), 10);
}

// At scale 20 a 1/60 s frame lasts 0.33 s of game time, longer than the first flight of 0.25 s.
// The names become test name suffixes, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(FrameTimes, MoneyStackLongFrameTest,
                         ::testing::Values(LongFrameCase{"QuarterSecond", 0.25f, 1.0f},
                                           LongFrameCase{"HalfSecond", 0.5f, 1.0f},
                                           LongFrameCase{"TimeScale20At60Hz", 1.0f / 60.0f, 20.0f},
                                           LongFrameCase{"TimeScale20FromTheThirdFrame", 1.0f / 60.0f, 20.0f, 2}),
                         [](const ::testing::TestParamInfo<LongFrameCase>& info) { return info.param.name; });

TEST_F(MoneyStackTest, BanknotesFollowAMovingPayer) {
    stack->ProduceMoney(2, bed->transform());
    Frames(1, kFrame);
    bed->transform()->SetPosition(Vector3(20.0f, 0.0f, 20.0f));
    Frames(1, kFrame);  // the second banknote takes off from where the bed is now
    Frames(1, kFrame);
    ASSERT_EQ(stack->InFlight(), 2);
    // The first banknote left from x = 5 and stays near it; the second left from x = 20 and is one
    // frame into its flight, so x = 12 separates them. Inactive pool objects are skipped.
    int far = 0;
    for (const Pool& pool : PoolManager::Instance()->pools())
        for (const auto& bill : pool.Objects)
            if (bill && bill->activeInHierarchy() && bill->transform()->position().x > 12.0f) ++far;
    EXPECT_EQ(far, 1);
}

// Two starts a frame take the pile from 120 to 118 to 116. At 10 per banknote the whole pile is
// worth 1200.
TEST_F(MoneyStackTest, ABigPileStartsExtraChains) {
    stack->Lay(120);
    EnterZone();
    Frames(1, kFrame);
    EXPECT_EQ(stack->InFlight(), 2) << "after one start 119 / 50 = 2 allows a second; 118 / 50 = 2 stops";
    EXPECT_EQ(stack->Count(), 118);
    Frames(1, kFrame);
    EXPECT_EQ(stack->InFlight(), 4);
    EXPECT_EQ(stack->Count(), 116);
    RunUntilIdle();
    EXPECT_EQ(stack->Count(), 0);
    EXPECT_EQ(manager->TotalMoney(), 1200);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("Money"), 1200);
    EXPECT_EQ(stack->finished, 1);
}

TEST_F(MoneyStackTest, APileAboveTheShownLayersIsCountedNotKeptAsBanknotes) {
    // Four slots per layer, as the fixture built the stack.
    const int shown = Stack::MAX_SHOWN_LAYERS * 4;
    const Vector3 firstAbove = stack->PlaceOf(Stack::MAX_SHOWN_LAYERS, 0);
    stack->ProduceMoney(shown + 30, bed->transform());
    RunUntilIdle();
    EXPECT_EQ(stack->Count(), shown + 30);
    EXPECT_EQ(stack->moneyLeft(), shown + 30);
    EXPECT_EQ(static_cast<int>(stack->stackList().size()), shown);
    EXPECT_EQ(BanknotesOut(), shown) << "the banknotes beyond the shown layers went back to the pool";
    // Beyond the shown layers the next slot stops climbing and stays at the first place above
    // them.
    ExpectNear(stack->nextSlot(), firstAbove);

    stack->Lay(20);  // laid out from the store, as at a start
    EXPECT_EQ(stack->Count(), shown + 50);
    EXPECT_EQ(BanknotesOut(), shown);

    EnterZone();
    // This frame lets the zone start the first chain; without it RunUntilIdle would find the stack
    // idle and return at once.
    Frames(1, kFrame);
    RunUntilIdle();
    EXPECT_EQ(stack->Count(), 0);
    EXPECT_EQ(manager->TotalMoney(), (shown + 50) * 10);
    EXPECT_EQ(BanknotesOut(), 0);
    EXPECT_EQ(stack->finished, 1);
    ExpectNear(stack->nextSlot(), stack->PlaceOf(0, 0));
}

TEST_F(MoneyStackTest, OneTouchEmptiesTheStackAndEveryBanknoteCounts) {
    stack->Lay(10);
    EnterZone();
    Frames(1, kFrame);
    LeaveZone();
    Frames(1, kFrame);
    EXPECT_EQ(manager->TotalMoney(), 0) << "money counts only on arrival";
    RunUntilIdle();
    // The chain goes on by itself while the stack holds banknotes; the zone only starts new chains.
    EXPECT_EQ(stack->Count(), 0);
    EXPECT_EQ(manager->TotalMoney(), 100);
    EXPECT_EQ(stack->moneyLeft(), 0);
    EXPECT_EQ(stack->finished, 1);
    EXPECT_EQ(BanknotesOut(), 0) << "every banknote went back to the pool";
}

TEST_F(MoneyStackTest, AnEmptyStackGivesNothing) {
    EnterZone();
    Frames(5, kFrame);
    EXPECT_EQ(stack->InFlight(), 0);
    // The finish hook belongs to emptying a stack that held something, so standing by an empty one
    // must not trigger it.
    EXPECT_EQ(stack->finished, 0);
    EXPECT_EQ(manager->TotalMoney(), 0);
}

TEST_F(MoneyStackTest, ThePaymentsOfLessThanABanknoteAreIgnored) {
    stack->ProduceMoney(0, bed->transform());
    stack->ProduceMoney(-3, bed->transform());
    EXPECT_FALSE(stack->isProducing());
    EXPECT_EQ(stack->queuedRuns(), 0);
    stack->ProduceMoney(1, nullptr);  // no producer: from the stack itself
    RunUntilIdle();
    EXPECT_EQ(stack->Count(), 1);
}

TEST_F(MoneyStackTest, HoldingMPaysTwentyBanknotesAFrameOntoEveryStack) {
    OpenStack* second = MakeStack("Second", Vector3(8.0f, 0.0f, 0.0f), 4);
    OpenStack* third = MakeStack("Third", Vector3(11.0f, 0.0f, 0.0f), 4);
    engine::Input::SetKeyState(engine::KeyCode::M, true);
    Frames(2, kFrame);
    // Released after two frames, which fixes the total at 2 x 20 = 40 per stack. The 120 banknotes
    // fit in the pool of 200.
    engine::Input::SetKeyState(engine::KeyCode::M, false);
    for (int i = 0; i < 600; ++i) Frames(1, kFrame);
    EXPECT_EQ(stack->Count(), 40);
    EXPECT_EQ(second->Count(), 40);
    EXPECT_EQ(third->Count(), 40);
}

TEST_F(MoneyStackTest, HidingAStackMidPaymentReturnsTheFlyingBanknotesAndEndsTheRun) {
    stack->ProduceMoney(6, bed->transform());
    // Five frames are fewer than the 15 the first flight takes, so the banknotes out are still
    // flying and hiding can bring the pool count to 0.
    Frames(5, kFrame);
    ASSERT_GT(stack->InFlight(), 0);
    const int landed = stack->Count();
    engine::LogCapture log;
    stack->gameObject()->SetActive(false);
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "MoneyStack on 'Stack' hidden during a payment"));
    EXPECT_EQ(BanknotesOut(), 0);
    EXPECT_FALSE(stack->isProducing());
    stack->ProduceMoney(2, bed->transform());  // queued while hidden
    stack->gameObject()->SetActive(true);
    // Showing the stack has to start the queued run by itself, or this would return without a
    // frame. The banknotes cut off in flight are not paid again, hence `landed + 2`.
    RunUntilIdle();
    EXPECT_EQ(stack->Count(), landed + 2);
}

TEST_F(MoneyStackTest, AStackWithoutSlotsIsReportedAndPilesOnItsOwnPosition) {
    // Capture starts before the stack is made, because the error is logged while it is being set
    // up.
    engine::LogCapture log;
    OpenStack* bare = MakeStack("Bare", Vector3(0.0f, 0.0f, -5.0f), 0);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "MoneyStack on 'Bare': _stackSlots is empty"));
    bare->ProduceMoney(3, bed->transform());
    for (int i = 0; i < 60; ++i) Frames(1, kFrame);
    ASSERT_EQ(bare->Count(), 3);
    // With no slots each banknote gets a layer of its own, so the third lies two layers up: 2 x
    // 0.15 = 0.3.
    ExpectNear(bare->stackList()[2]->transform()->position(), Vector3(0.0f, 0.3f, -5.0f));
}

}  // namespace
}  // namespace game::test
