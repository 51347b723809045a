#pragma once
// Ready-made waits to run as sub-routines:
//
//   co_await RoutineUtil::WaitForSecondsUnscaled(2.0);
//   co_await RoutineUtil::WaitForSecondsOrUntil(5.0, [&] { return door.IsOpen(); });
//
// Every wait makes its first test when it is started and then one a frame; it finishes in the first
// test that finds its end, so a wait already satisfied takes no frame at all. Clocks: scaled game time
// (stops with a time scale of 0), unscaled game time, and real time since start-up.
//
// The combined waits never ask the condition when the time test alone settles the answer: the Or
// kinds ask it only while the time is not up, the And kinds only once it is. An absent condition makes
// them plain timed waits.
#include <functional>
#include <memory>

#include "engine/routine/Routine.h"

namespace util {

class RoutineUtil {
public:
    using Condition = std::function<bool()>;

    // The two frame-phase waits (the engine's wait values are cheap and shared by kind).
    static engine::WaitAwaiter EndOfFrameWait() { return engine::WaitForEndOfFrame(); }
    static engine::WaitAwaiter PhysicsStepWait() { return engine::WaitForFixedUpdate(); }

    static engine::Routine WaitForSeconds(double sec);
    static engine::Routine WaitForSecondsUnscaled(double sec);
    static engine::Routine WaitForSecondsRealtime(double sec);
    // An absent condition finishes at once.
    static engine::Routine WaitUntil(Condition condition);
    static engine::Routine WaitWhile(Condition condition);

    // Time is up, or the condition is true.
    static engine::Routine WaitForSecondsOrUntil(double sec, Condition condition);
    static engine::Routine WaitForSecondsUnscaledOrUntil(double sec, Condition condition);
    static engine::Routine WaitForSecondsRealtimeOrUntil(double sec, Condition condition);
    // Time is up and the condition is true.
    static engine::Routine WaitForSecondsAndUntil(double sec, Condition condition);
    static engine::Routine WaitForSecondsUnscaledAndUntil(double sec, Condition condition);
    static engine::Routine WaitForSecondsRealtimeAndUntil(double sec, Condition condition);
    // Time is up, or the condition is false.
    static engine::Routine WaitForSecondsOrWhile(double sec, Condition condition);
    static engine::Routine WaitForSecondsUnscaledOrWhile(double sec, Condition condition);
    static engine::Routine WaitForSecondsRealtimeOrWhile(double sec, Condition condition);
    // Time is up and the condition is false.
    static engine::Routine WaitForSecondsAndWhile(double sec, Condition condition);
    static engine::Routine WaitForSecondsUnscaledAndWhile(double sec, Condition condition);
    static engine::Routine WaitForSecondsRealtimeAndWhile(double sec, Condition condition);

private:
    enum class Clock { Scaled, Unscaled, Real };
    static double Now(Clock clock);
    static engine::Routine WaitOn(Clock clock, double sec);
    static engine::Routine PredicateJob(Clock clock, double sec, Condition condition, bool isOr, bool isUntil);

    static engine::Routine WaitForSeconds_PredicateJob(double sec, Condition condition, bool isOr, bool isUntil) {
        return PredicateJob(Clock::Scaled, sec, std::move(condition), isOr, isUntil);
    }
    static engine::Routine WaitForUnscaled_PredicateJob(double sec, Condition condition, bool isOr, bool isUntil) {
        return PredicateJob(Clock::Unscaled, sec, std::move(condition), isOr, isUntil);
    }
    static engine::Routine WaitForRealtime_PredicateJob(double sec, Condition condition, bool isOr, bool isUntil) {
        return PredicateJob(Clock::Real, sec, std::move(condition), isOr, isUntil);
    }
};

// A one-shot signal that re-arms itself: one routine waits, other code raises it. A signal raised
// before the wait starts stays raised until one wait consumes it; of two routines waiting, the first
// to test after the signal takes it. A wait outliving its waiter simply keeps waiting.
class RoutineWaiter {
public:
    engine::Routine Wait();
    void Signal() { *_isWait = false; }

private:
    static engine::Routine Co_Wait(std::shared_ptr<bool> isWait);
    std::shared_ptr<bool> _isWait = std::make_shared<bool>(true);
};

}  // namespace util
