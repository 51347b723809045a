/*
 * Starts waits as coroutines on a scene component, steps the frame loop by hand and checks in
 * which frame each wait ends. Start wraps a wait in Track, which writes the frame number into a
 * slot of `finished`. A coroutine runs up to its first suspension inside the start call, so a wait
 * with nothing to wait for ends before another frame is stepped. A suspended wait goes on when
 * Frames runs, so a flag, probe or signal changed by a test takes effect in the next frame.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/GameObject.h"
#include "tests/CaseNames.h"
#include "util/wait/RoutineUtil.h"

namespace {

using engine::Routine;
using engine::Time;
using util::RoutineUtil;
using util::RoutineWaiter;

// Adds no behaviour of its own; it gives the coroutines a component to run on.
class Runner : public engine::Component {
    ENGINE_TYPE(Runner)
};

// Runs `wait` as a sub-routine and notes the frame in which it finished (-1 while waiting).
Routine Track(Routine wait, int& finishedFrame) {
    // Track goes on in the same frame in which the awaited routine ends, so the number read next
    // is that frame's.
    co_await std::move(wait);
    finishedFrame = Time::frameCount;
}

class RoutineUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetRuntime();
        runner = engine::GameObject::Create("Runner")->AddComponent<Runner>();
    }
    void TearDown() override { engine::ResetRuntime(); }

    // The slot is added before the routine starts, because Track keeps a reference to it and may
    // write to it during StartCoroutine. The result is the slot's index.
    int Start(Routine wait) {
        finished.push_back(-1);
        runner->StartCoroutine(Track(std::move(wait), finished.back()));
        return static_cast<int>(finished.size()) - 1;
    }
    // A quarter of a second is exact in binary, so four frames add up to 1.0 and meet the end of a
    // wait without rounding.
    void Frames(int count, float dt = 0.25f) {
        for (int i = 0; i < count; ++i) engine::FrameLoop::Get().Step(dt);
    }

    Runner* runner = nullptr;
    std::deque<int> finished;  // stable addresses for the routines
};

using WaitMaker = std::function<Routine(double)>;
// The name tells failures of the shared tests apart; `make` takes the seconds alone, so waits with
// a second argument are wrapped in lambdas.
struct TimedCase {
    const char* name;
    WaitMaker make;
};

class TimedWaitTest : public RoutineUtilTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimedWaitTest, NoTimeOrANegativeTimeFinishesInTheStartingFrame) {
    // Moves the start to frame 1, so the test shows that the starting frame is recorded, not just
    // a zero.
    Frames(1);
    const int zero = Start(GetParam().make(0.0));
    const int negative = Start(GetParam().make(-3.0));
    EXPECT_EQ(finished[zero], 1) << GetParam().name;
    EXPECT_EQ(finished[negative], 1) << GetParam().name;
}

TEST_P(TimedWaitTest, FinishesInTheFirstFrameAtOrAfterItsEnd) {
    const int wait = Start(GetParam().make(1.0));
    // Three frames make 0.75 s, still short; the fourth reaches 1.0 exactly, and reaching the end
    // is enough.
    Frames(3);
    EXPECT_EQ(finished[wait], -1) << GetParam().name;
    Frames(1);
    EXPECT_EQ(finished[wait], 4) << GetParam().name;
}

// The last three cases pass no condition and must behave as plain timed waits: a missing condition
// neither ends an "or" wait early nor holds an "and" wait past its time.
INSTANTIATE_TEST_SUITE_P(
    Clocks, TimedWaitTest,
    ::testing::Values(TimedCase{"scaled", RoutineUtil::WaitForSeconds},
                      TimedCase{"unscaled", RoutineUtil::WaitForSecondsUnscaled},
                      TimedCase{"real", RoutineUtil::WaitForSecondsRealtime},
                      TimedCase{"scaled, no condition",
                                [](double s) { return RoutineUtil::WaitForSecondsOrUntil(s, nullptr); }},
                      TimedCase{"unscaled, no condition",
                                [](double s) { return RoutineUtil::WaitForSecondsUnscaledAndWhile(s, nullptr); }},
                      TimedCase{"real, no condition",
                                [](double s) { return RoutineUtil::WaitForSecondsRealtimeAndUntil(s, nullptr); }}),
    tests::ByName());

TEST_F(RoutineUtilTest, AStoppedClockHoldsOnlyTheScaledWait) {
    // At scale 0 the scaled clock stands still, while the other two gain 0.25 s a frame and reach
    // 1 s in frame 4.
    Time::timeScale = 0.0f;
    const int scaled = Start(RoutineUtil::WaitForSeconds(1.0));
    const int unscaled = Start(RoutineUtil::WaitForSecondsUnscaled(1.0));
    const int real = Start(RoutineUtil::WaitForSecondsRealtime(1.0));
    Frames(4);
    EXPECT_EQ(finished[unscaled], 4);
    EXPECT_EQ(finished[real], 4);
    // Ten more unscaled seconds show that the scaled wait is held, not merely late.
    Frames(40);
    EXPECT_EQ(finished[scaled], -1);
}

TEST_F(RoutineUtilTest, ARealTimeWaitKeepsItsLengthAfterDaysOfRunning) {
    // After 2^20 s (twelve days) a single-precision clock moves in steps of 1/8 s: a wait of 1/8 s
    // started 3/64 s past such a step would end after 2 frames of 1/64 s instead of 8.
    Frames(1, 1048576.0f);
    // In single precision the start at 3/64 rounds down to 0, and two frames later 5/64 rounds up
    // to 1/8, which looks like the whole wait.
    Frames(3, 1.0f / 64.0f);
    // Staying false, it cannot end the "or until" wait early and does not hold the "and while"
    // wait once time is up, so time alone decides both.
    const auto never = [] { return false; };
    const struct {
        const char* name;
        WaitMaker make;
    } waits[] = {
        {"realtime", RoutineUtil::WaitForSecondsRealtime},
        {"realtime or until", [&](double s) { return RoutineUtil::WaitForSecondsRealtimeOrUntil(s, never); }},
        {"realtime and while", [&](double s) { return RoutineUtil::WaitForSecondsRealtimeAndWhile(s, never); }},
        {"engine realtime",
         [](double s) -> Routine { co_await engine::WaitForSecondsRealtime(static_cast<float>(s)); }},
    };
    std::vector<int> started;
    // No frame is stepped between the starts, so one startFrame serves every wait; 8 frames of
    // 1/64 s then make 1/8 s.
    for (const auto& wait : waits) started.push_back(Start(wait.make(0.125)));
    const int startFrame = Time::frameCount;
    Frames(8, 1.0f / 64.0f);
    for (size_t i = 0; i < started.size(); ++i)
        EXPECT_EQ(finished[started[i]], startFrame + 8) << waits[i].name;
}

TEST_F(RoutineUtilTest, TheScaledWaitFollowsTheTimeScale) {
    // Each frame of 0.25 s counts as 0.5 s on the scaled clock, so one second takes two frames.
    Time::timeScale = 2.0f;
    const int scaled = Start(RoutineUtil::WaitForSeconds(1.0));
    Frames(2);
    EXPECT_EQ(finished[scaled], 2);
}

TEST_F(RoutineUtilTest, UntilAndWhileTestAtOnceAndThenEveryFrame) {
    bool flag = false;
    const int until = Start(RoutineUtil::WaitUntil([&] { return flag; }));
    const int whileTrue = Start(RoutineUtil::WaitWhile([&] { return !flag; }));
    // Without a condition or a time there is nothing to wait for, so both end in the start call,
    // at frame 0.
    const int absentUntil = Start(RoutineUtil::WaitUntil(nullptr));
    const int absentWhile = Start(RoutineUtil::WaitWhile(nullptr));
    EXPECT_EQ(finished[absentUntil], 0);
    EXPECT_EQ(finished[absentWhile], 0);
    Frames(2);
    // Flipped after frame 2, so it is seen in frame 3. WaitWhile gets the negated flag and
    // therefore ends on the same flip.
    flag = true;
    Frames(1);
    EXPECT_EQ(finished[until], 3);
    EXPECT_EQ(finished[whileTrue], 3);
}

// A condition that notes when it was asked and answers what the test set.
struct Probe {
    bool answer = false;
    std::vector<float> askedAt;
    // The returned condition points at this Probe, which must stay alive and in place for as long
    // as a wait may ask it.
    RoutineUtil::Condition Get() {
        return [this] {
            // This is the scaled clock; it also fits the unscaled and real-time waits because the
            // tests with a probe leave the time scale alone.
            askedAt.push_back(Time::time);
            return answer;
        };
    }
};

TEST_F(RoutineUtilTest, AndUntilAsksNothingBeforeTheTimeIsUp) {
    Probe probe;
    const int wait = Start(RoutineUtil::WaitForSecondsAndUntil(2.0, probe.Get()));
    // Time is up in frame 8, and the condition is asked in that same frame, not one later.
    Frames(8);  // two seconds
    ASSERT_EQ(probe.askedAt.size(), 1u);
    EXPECT_EQ(probe.askedAt[0], 2.0f);
    Frames(3);
    // Frames 9 to 11 got a false answer; the new one is read in frame 12.
    probe.answer = true;
    EXPECT_EQ(finished[wait], -1);
    Frames(1);
    EXPECT_EQ(finished[wait], 12);
    for (float t : probe.askedAt) EXPECT_GE(t, 2.0f);
}

TEST_F(RoutineUtilTest, AndWhileFinishesOnceTimeIsUpAndTheConditionIsFalse) {
    Probe probe;
    probe.answer = true;
    const int wait = Start(RoutineUtil::WaitForSecondsUnscaledAndWhile(1.0, probe.Get()));
    // Time is up in frame 4, then the true condition holds the wait through frame 6.
    Frames(6);
    EXPECT_EQ(finished[wait], -1);
    EXPECT_EQ(probe.askedAt.front(), 1.0f);
    probe.answer = false;
    Frames(1);
    EXPECT_EQ(finished[wait], 7);
}

TEST_F(RoutineUtilTest, OrWhileFinishesAtOnceWhenTheConditionIsAlreadyFalse) {
    Probe probe;
    const int wait = Start(RoutineUtil::WaitForSecondsOrWhile(2.0, probe.Get()));
    // The one question asked in the start call ends the wait, although none of the two seconds has
    // passed.
    EXPECT_EQ(finished[wait], 0);
    EXPECT_EQ(probe.askedAt.size(), 1u);
}

TEST_F(RoutineUtilTest, OrUntilEndsOnTheConditionOrTheTimeAndNeverAsksAfterTheTime) {
    Probe early;
    const int byCondition = Start(RoutineUtil::WaitForSecondsRealtimeOrUntil(2.0, early.Get()));
    Probe late;
    const int byTime = Start(RoutineUtil::WaitForSecondsOrUntil(1.0, late.Get()));
    Frames(2);
    // Set after 0.5 s, so the wait ends in frame 3 at 0.75 s, long before its two seconds are
    // over.
    early.answer = true;
    Frames(1);
    EXPECT_EQ(finished[byCondition], 3);
    // Frame 4 reaches 1.0 s. Time is tested before the condition, so the probe is not asked again.
    Frames(1);
    EXPECT_EQ(finished[byTime], 4);
    for (float t : late.askedAt) EXPECT_LT(t, 1.0f);
    EXPECT_EQ(late.askedAt.size(), 4u);  // at the start and at 0.25, 0.5, 0.75
}

TEST_F(RoutineUtilTest, TheSharedFramePhaseWaitsResumeInTheirPhases) {
    std::vector<std::string> seen;
    // A lambda's captures live in the lambda object, not in the coroutine, so `routine` must stay
    // in scope until the coroutine has finished; calling a temporary lambda would leave `seen`
    // dangling.
    auto routine = [&seen]() -> Routine {
        co_await RoutineUtil::PhysicsStepWait();
        seen.push_back(Time::inFixedTimeStep ? "physics step" : "outside");
        co_await RoutineUtil::EndOfFrameWait();
        seen.push_back("end of frame " + std::to_string(Time::frameCount));
    };
    runner->StartCoroutine(routine());
    // The physics step comes before the end of the frame, so both waits are met within this single
    // frame.
    Frames(1, 0.02f);
    EXPECT_EQ(seen, (std::vector<std::string>{"physics step", "end of frame 1"}));
}

// ---- the waiter ----

TEST_F(RoutineUtilTest, ASignalBeforeTheWaitIsKeptForOneWait) {
    RoutineWaiter waiter;
    waiter.Signal();
    const int first = Start(waiter.Wait());
    EXPECT_EQ(finished[first], 0);
    // The first wait used up the kept signal in its start call, so this one needs a signal of its
    // own.
    const int second = Start(waiter.Wait());
    Frames(3);
    EXPECT_EQ(finished[second], -1);
    waiter.Signal();
    Frames(1);
    EXPECT_EQ(finished[second], 4);
}

TEST_F(RoutineUtilTest, OfTwoWaitersOnlyTheFirstToTestTakesTheSignal) {
    RoutineWaiter waiter;
    const int first = Start(waiter.Wait());
    const int second = Start(waiter.Wait());
    // Both waits test in frame 1, the one started first going first; it uses up the signal and the
    // other finds none.
    waiter.Signal();
    Frames(1);
    EXPECT_EQ(finished[first], 1);
    EXPECT_EQ(finished[second], -1);
    waiter.Signal();
    Frames(1);
    EXPECT_EQ(finished[second], 2);
}

TEST_F(RoutineUtilTest, AWaitOutlivingItsWaiterKeepsWaitingSafely) {
    int wait = 0;
    {
        // The waiter is destroyed while its wait is suspended. That does not count as a signal, so
        // the wait is still unfinished three frames later.
        RoutineWaiter waiter;
        wait = Start(waiter.Wait());
    }
    Frames(3);
    EXPECT_EQ(finished[wait], -1);
}

}  // namespace
