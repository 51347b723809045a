/*
 * Runs coroutines on a component and checks in which frame each wait lets them go on. Runner's
 * routines append text to steps, often with the frame number, and the tests start them with
 * StartCoroutine, step frames and compare the list. A routine runs up to its first wait inside
 * StartCoroutine, and after that the frame loop resumes it. The other tests cover what ends a
 * routine early: a stop by handle or name, an owner that is deactivated or destroyed, or an
 * exception.
 */
#include "SceneTestSupport.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineScheduler.h"

namespace engine::test {

using Routines = EngineTest;

// Holds the routines under test. They use its members through this, so the component has to
// outlive any routine that is still running.
struct Runner : Component {
    ENGINE_TYPE(Runner)
    std::vector<std::string> steps;
    bool flag = false;

    // Writes before it waits, so count steps take count waits and the done entry comes one frame
    // after the last step. Counting(2) started in frame 0 gives step0@0, step1@1 and done@2.
    Routine Counting(int count) {
        for (int i = 0; i < count; ++i) {
            steps.push_back("step" + std::to_string(i) + "@" + std::to_string(Time::frameCount));
            co_await NextFrame();
        }
        steps.push_back("done@" + std::to_string(Time::frameCount));
    }
    Routine Timed(float seconds) {
        steps.push_back("begin");
        co_await WaitForSeconds(seconds);
        steps.push_back("after@" + std::to_string(Time::frameCount));
    }
    Routine Realtime(float seconds) {
        co_await WaitForSecondsRealtime(seconds);
        steps.push_back("real@" + std::to_string(Time::frameCount));
    }
    Routine Until() {
        co_await WaitUntil([this] { return flag; });
        steps.push_back("until@" + std::to_string(Time::frameCount));
    }
    // Journals nothing about frames itself. Outer awaits it, so its first part runs straight away
    // within Outer's own first step.
    Routine Inner() {
        steps.push_back("inner");
        co_await NextFrame();
        steps.push_back("inner-end");
    }
    Routine Outer() {
        steps.push_back("outer");
        co_await Inner();
        steps.push_back("outer-end@" + std::to_string(Time::frameCount));
    }
    Routine Physics() {
        co_await WaitForFixedUpdate();
        // Read right after resuming, to tell whether the routine was woken within the fixed step
        // or somewhere else in the frame.
        steps.push_back(std::string("fixed:") + (Time::inFixedTimeStep ? "in" : "out"));
        co_await WaitForEndOfFrame();
        steps.push_back("end-of-frame");
    }
    Routine Throws() {
        // Waiting first makes the exception come out while a frame resumes the routine, not inside
        // StartCoroutine, where the test itself would be the caller.
        co_await NextFrame();
        throw std::runtime_error("broken routine");
    }
};

TEST_F(Routines, FirstStepRunsInsideStartThenOnceAFrame) {
    auto* r = GameObject::Create("a")->AddComponent<Runner>();
    r->StartCoroutine(r->Counting(2));
    EXPECT_EQ(r->steps, (std::vector<std::string>{"step0@0"}));
    Frames(2);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"step0@0", "step1@1", "done@2"}));
}

TEST_F(Routines, WaitForSecondsUsesScaledTimeAndRealtimeIgnoresScale) {
    auto* r = GameObject::Create("a")->AddComponent<Runner>();
    Time::timeScale = 2.0f;
    r->StartCoroutine(r->Timed(1.0f));
    // Both wait for 1.0 s from the same moment. With a scale of 2 each 0.1 s frame counts as 0.2 s
    // for the scaled wait, which ends in frame 5, while the realtime wait needs all ten frames.
    r->StartCoroutine(r->Realtime(1.0f));
    Frames(5, 0.1f);  // 1.0 s of scaled time after five frames
    EXPECT_EQ(r->steps.back(), "after@5");
    Frames(5, 0.1f);
    EXPECT_EQ(r->steps.back(), "real@10");
}

TEST_F(Routines, WaitUntilChecksEachFrame) {
    auto* r = GameObject::Create("a")->AddComponent<Runner>();
    r->StartCoroutine(r->Until());
    Frames(3);
    EXPECT_TRUE(r->steps.empty());
    // Set between frames, after three checks have failed, so the fourth frame is the first that
    // can see it.
    r->flag = true;
    Frames(1);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"until@4"}));
}

TEST_F(Routines, NestedRoutineResumesOuterWhenItEnds) {
    auto* r = GameObject::Create("a")->AddComponent<Runner>();
    r->StartCoroutine(r->Outer());
    EXPECT_EQ(r->steps, (std::vector<std::string>{"outer", "inner"}));
    Frames(1);
    // The outer routine goes on in the frame in which the inner one ends, with no extra frame
    // between them: both entries belong to frame 1.
    EXPECT_EQ(r->steps, (std::vector<std::string>{"outer", "inner", "inner-end", "outer-end@1"}));
}

TEST_F(Routines, StopByHandleAndByName) {
    auto* r = GameObject::Create("a")->AddComponent<Runner>();
    RoutineHandle h = r->StartCoroutine(r->Counting(10));
    // Runs beside the first routine under a name of its own. Each stop must therefore end just one
    // of the two, and the running count reaches 0 only after both.
    r->StartCoroutine("count", r->Counting(10));
    Frames(1);
    r->StopCoroutine(h);
    EXPECT_FALSE(h.IsRunning());
    r->StopCoroutine("count");
    size_t before = r->steps.size();
    Frames(3);
    EXPECT_EQ(r->steps.size(), before);
    EXPECT_EQ(RoutineScheduler::Main().RunningCount(), 0u);
}

TEST_F(Routines, DeactivatingOrDestroyingTheOwnerStopsItsRoutinesButDisablingDoesNot) {
    GameObject* object = GameObject::Create("a");
    auto* r = object->AddComponent<Runner>();
    RoutineHandle h = r->StartCoroutine(r->Counting(100));
    // Turning the component off stops its frame hooks but not its routines. Those depend on the
    // object being active, as the next step shows.
    r->SetEnabled(false);
    Frames(1);
    EXPECT_TRUE(h.IsRunning());
    object->SetActive(false);
    EXPECT_FALSE(h.IsRunning());

    object->SetActive(true);
    RoutineHandle second = r->StartCoroutine(r->Counting(100));
    Object::Destroy(object);
    // Checked before the next frame, so the routine ends with the Destroy call and not when the
    // object is freed. The frame after it then frees the object with no routine left to resume.
    EXPECT_FALSE(second.IsRunning());
    Frames(1);
}

TEST_F(Routines, StartingOnInactiveObjectIsRefused) {
    LogCapture log;
    GameObject* object = GameObject::Create("a");
    auto* r = object->AddComponent<Runner>();
    object->SetActive(false);
    // The routine object is built before StartCoroutine can refuse it. The empty list shows that
    // building it runs none of its body, and the handle that comes back is simply not running.
    EXPECT_FALSE(r->StartCoroutine(r->Counting(1)).IsRunning());
    EXPECT_TRUE(r->steps.empty());
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

TEST_F(Routines, PhysicsStepAndEndOfFrameWaits) {
    auto* r = GameObject::Create("a")->AddComponent<Runner>();
    r->StartCoroutine(r->Physics());
    // One frame of 0.02 s is long enough for a fixed step, so both waits are met within the same
    // frame, the fixed one first.
    Frames(1, 0.02f);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"fixed:in", "end-of-frame"}));
}

TEST_F(Routines, AnErrorEndsOnlyThatRoutine) {
    LogCapture log;
    auto* r = GameObject::Create("a")->AddComponent<Runner>();
    r->StartCoroutine(r->Throws());
    // Started after the failing routine, so the scheduler has to carry on past the exception to
    // reach it. After two frames it has taken three of its five steps and still runs.
    RoutineHandle ok = r->StartCoroutine(r->Counting(5));
    Frames(2);
    EXPECT_TRUE(log.Contains(LogType::Exception, "broken routine"));
    EXPECT_TRUE(ok.IsRunning());
}

TEST_F(Routines, RoutineThatDeactivatesItsOwnObjectEndsSafely) {
    struct SelfStopper : Component {
        ENGINE_TYPE(SelfStopper)
        int after = 0;
        Routine Run() {
            co_await NextFrame();
            gameObject()->SetActive(false);
            ++after;  // still runs: the frame is destroyed only when it next suspends
            co_await NextFrame();
            ++after;
        }
    };
    auto* s = GameObject::Create("a")->AddComponent<SelfStopper>();
    s->StartCoroutine(s->Run());
    Frames(3);
    // The first increment follows the deactivation and still happens. The wait after it is never
    // resumed, so the further frames leave the count at 1.
    EXPECT_EQ(s->after, 1);
}

TEST_F(Routines, TimeScaleTwentyRunsTimedWaitsTwentyTimesFaster) {
    auto* r = GameObject::Create("a")->AddComponent<Runner>();
    Time::timeScale = 20.0f;
    r->StartCoroutine(r->Timed(2.0f));
    Frames(6, 1.0f / 60.0f);  // 6 frames * 1/60 * 20 = 2 s
    EXPECT_EQ(r->steps.back(), "after@6");
}

}  // namespace engine::test
