/*
 * Counts frames to check when KAsync runs delayed calls, intervals and waits. Each simulated frame
 * makes one pass over a queue; a delay or interval is the number of passes skipped, so delay 0
 * runs in the next pass and interval 2 in every third. Items are registered under an id, the
 * callable itself unless another is given, and the id decides what gets killed, overwritten or
 * refused. Killed items stay in the queue until a later pass sweeps them.
 */
#include <stdexcept>

#include "tests/kit/KitTestSupport.h"

namespace kit::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class KAsyncTest : public KitTest {
protected:
    std::vector<std::string> calls;
    Callable<void()> Recorder(const std::string& name) {
        // Every call wraps a new lambda and so yields a new id; tests that need the same id twice
        // keep the result in a variable.
        return [this, name] { calls.push_back(name); };
    }
};

TEST_F(KAsyncTest, DelayCallRunsOnceAfterItsSkippedPasses) {
    KAsync::DelayCall(Recorder("now"));
    // Passes 1 and 2 are skipped and pass 3 runs it, which is the first of the last three frames.
    KAsync::DelayCall(Recorder("later"), 2);
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("now"));
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("now"));
    Frames(3);
    EXPECT_THAT(calls, ElementsAre("now", "later"));
}

TEST_F(KAsyncTest, ASecondDelayCallOverwritesTheFirstAndRunsOnce) {
    const auto f = Recorder("f");
    KAsync::DelayCall(f);
    KAsync::DelayCall(f);
    Frames(3);
    EXPECT_THAT(calls, ElementsAre("f"));
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_THAT(Warnings()[0], HasSubstr("Overwrite: "));
}

TEST_F(KAsyncTest, OverwriteKeepsThePlaceAndTakesTheNewDelayAndCallback) {
    KAsync::DelayCall(Recorder("old"), 0, "key");
    KAsync::DelayCall(Recorder("new"), 1, "key");
    EXPECT_THAT(Warnings(), ElementsAre("Overwrite: key"));
    // The delay of 1 came with the new call, so pass 1 is skipped and pass 2 runs "new"; the old
    // delay of 0 would have run here.
    Frames(1);
    EXPECT_TRUE(calls.empty());
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("new"));
}

TEST_F(KAsyncTest, ASpentCallWaitingForTheSweepComesBackToLifeWhenOverwritten) {
    int runs = 0;
    Callable<void()> again;
    again = [&] {
        if (++runs < 3) KAsync::DelayCall(again);  // same id, still registered while it runs
    };
    KAsync::DelayCall(again);
    Frames(5);
    EXPECT_EQ(runs, 3);
}

TEST_F(KAsyncTest, RefusingToOverwriteATakenIdIsACallerErrorThatSchedulesNothing) {
    const auto f = Recorder("f");
    KAsync::DelayCall(f);
    // The empty id falls back to the callable, which is taken by the call above; that earlier call
    // still runs.
    KAsync::DelayCall(f, 0, {}, false);
    Frames(2);
    EXPECT_THAT(calls, ElementsAre("f"));
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "is already scheduled and tryOverwrite is false"));
}

TEST_F(KAsyncTest, AnIntervalRunsEveryIntervalPlusOnePassesUntilKilled) {
    int ticks = 0;
    const Callable<void()> tick = [&ticks] { ++ticks; };
    KAsync::SetInterval(tick, 0, 2);
    Frames(7);  // passes 1, 4, 7
    EXPECT_EQ(ticks, 3);
    KAsync::Kill(tick);
    Frames(6);
    EXPECT_EQ(ticks, 3);
}

TEST_F(KAsyncTest, AnIntervalOfZeroRunsEveryFrameAndCanKillItselfFromInside) {
    int ticks = 0;
    Callable<void()> tick;
    tick = [&] {
        if (++ticks == 4) KAsync::Kill(tick);
    };
    KAsync::SetInterval(tick, 0, 0);
    Frames(10);
    EXPECT_EQ(ticks, 4);
    EXPECT_FALSE(KAsync::IsScheduled(tick));
}

TEST_F(KAsyncTest, SetIntervalOverwritesWithoutChangingTheInterval) {
    int a = 0, b = 0;
    KAsync::SetInterval([&a] { ++a; }, 0, 1, "beat");
    Frames(1);
    KAsync::SetInterval([&b] { ++b; }, 0, 5, "beat");
    // Two runs in four passes show interval 1; an interval of 5 would have let the new callback
    // run once.
    Frames(4);  // the interval stays 1: passes 2 and 4
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST_F(KAsyncTest, SetIntervalOnAnIdOfAnotherKindIsRefusedAndChangesNothing) {
    // The kinds share one set of ids, so a delayed call blocks an interval under the same text.
    KAsync::DelayCall(Recorder("delay"), 0, "shared");
    KAsync::SetInterval(Recorder("interval"), 0, 0, "shared");
    Frames(3);
    EXPECT_THAT(calls, ElementsAre("delay"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "of another kind"));
}

TEST_F(KAsyncTest, WaitUntilChecksEveryOtherFrameByDefaultAndCompletesOnce) {
    int checks = 0;
    bool ready = false;
    const Callable<bool()> check = [&] {
        ++checks;
        return ready;
    };
    KAsync::WaitUntil(check, Recorder("done"));
    Frames(1);
    EXPECT_EQ(checks, 1);
    Frames(1);
    EXPECT_EQ(checks, 1);
    Frames(1);
    EXPECT_EQ(checks, 2);
    // Set after pass 3, so pass 4 is skipped and pass 5 makes the third check, which sees it.
    ready = true;
    Frames(2);
    EXPECT_EQ(checks, 3);
    EXPECT_THAT(calls, ElementsAre("done"));
    Frames(4);
    EXPECT_EQ(checks, 3);
    EXPECT_THAT(calls, ElementsAre("done"));
}

TEST_F(KAsyncTest, ASecondWaitUntilWithTheSameCheckIsRefused) {
    const Callable<bool()> check = [] { return true; };
    KAsync::WaitUntil(check, Recorder("first"));
    KAsync::WaitUntil(check, Recorder("second"));
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("first"));
    EXPECT_THAT(Warnings(), ElementsAre("WaitUntil can not be overwritten!"));
}

TEST_F(KAsyncTest, AFailingDelayedCallIsLoggedAndSpent) {
    int runs = 0;
    KAsync::DelayCall([&runs] {
        ++runs;
        throw std::runtime_error("no disk");
    });
    KAsync::DelayCall(Recorder("next"));
    Frames(3);
    EXPECT_EQ(runs, 1);
    EXPECT_THAT(calls, ElementsAre("next"));
    EXPECT_THAT(Warnings(), ElementsAre("Exception: no disk"));
}

TEST_F(KAsyncTest, AFailingCheckEndsThePassAndTheRestRunNextPass) {
    int checks = 0;
    KAsync::WaitUntil(
        [&checks]() -> bool {
            // Fails only the first time, so a later check cannot end another pass before "after"
            // is reached.
            if (++checks == 1) throw std::runtime_error("check broke");
            return false;
        },
        Recorder("never"), 5);
    KAsync::DelayCall(Recorder("after"));
    Frames(1);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(log.Contains(engine::LogType::Exception, "check broke"));
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("after"));
}

TEST_F(KAsyncTest, ACallKilledByAnEarlierCallOfTheSamePassDoesNotRun) {
    const auto victim = Recorder("victim");
    // Queued before the victim, so the kill comes while the victim still waits in the same pass.
    KAsync::DelayCall([&] { KAsync::Kill(victim); });
    KAsync::DelayCall(victim);
    Frames(2);
    EXPECT_TRUE(calls.empty());
}

TEST_F(KAsyncTest, TheSweepOfAKilledItemDoesNotUnregisterANewItemUnderTheSameId) {
    const auto f = Recorder("f");
    KAsync::DelayCall(f, 3);
    KAsync::Kill(f);
    KAsync::DelayCall(f, 1);  // a new item under the same id
    Frames(1);                // sweeps the killed one
    // Both items carry the same id while the killed one awaits its sweep. If the sweep dropped the
    // id without checking whose it is, this would be false.
    EXPECT_TRUE(KAsync::IsScheduled(f));
    Frames(1);
    EXPECT_THAT(calls, ElementsAre("f"));
}

TEST_F(KAsyncTest, EmptySlotsAreCompactedOnceMoreThanEightAndHalfAreEmpty) {
    std::vector<Callable<void()>> items(12);
    for (auto& item : items) {
        item = [] {};
        // The delay of 100 keeps the items from running, so only the kills empty slots.
        KAsync::DelayCall(item, 100);
    }
    for (int i = 0; i < 8; ++i) KAsync::Kill(items[i]);
    Frames(1);
    EXPECT_EQ(KAsync::QueueLength(), 12u);  // 8 empty: not more than 8
    KAsync::Kill(items[8]);
    Frames(1);
    // Nine of twelve slots are empty, more than 8 and more than half, so three remain.
    EXPECT_EQ(KAsync::QueueLength(), 3u);
}

TEST_F(KAsyncTest, ThePassCopiesTheEngineClocks) {
    // The frame number is compared with a starting value, while the times below are absolute and
    // so count from 0 in this test.
    const int before = KAsync::frame;
    Frames(2, 0.25f);
    EXPECT_EQ(KAsync::frame, before + 2);
    EXPECT_FLOAT_EQ(KAsync::time, 0.5f);
    EXPECT_FLOAT_EQ(KAsync::timeDelta, 0.25f);
    EXPECT_FLOAT_EQ(KAsync::realTime, 0.5f);
}

TEST_F(KAsyncTest, AbsentCallbacksAndChecksScheduleNothing) {
    KAsync::DelayCall(Callable<void()>());
    KAsync::SetInterval(Callable<void()>(), 0, 0);
    KAsync::WaitUntil(Callable<bool()>(), Recorder("x"));
    EXPECT_EQ(KAsync::QueueLength(), 0u);
}

}  // namespace
}  // namespace kit::test
