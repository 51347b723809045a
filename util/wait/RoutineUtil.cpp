/*
 * Builds coroutine waits that test, yield to the next frame and test again until they may end. The
 * timed waits hand a clock to a shared loop, and the combined ones add two flags that say how time
 * and condition are joined and which answer ends the wait. The signal class runs a similar loop
 * over a shared flag.
 */
#include "util/wait/RoutineUtil.h"

#include "engine/core/Time.h"

namespace util {

using engine::NextFrame;
using engine::Routine;

double RoutineUtil::Now(Clock clock) {
    switch (clock) {
        case Clock::Scaled: return engine::Time::timeAsDouble;
        case Clock::Unscaled: return engine::Time::unscaledTimeAsDouble;
        case Clock::Real: return engine::Time::realtimeSinceStartupAsDouble;
    }
    return 0.0;
}

Routine RoutineUtil::WaitOn(Clock clock, double sec) {
    const double end = Now(clock) + sec;
    while (Now(clock) < end) co_await NextFrame();
}

Routine RoutineUtil::PredicateJob(Clock clock, double sec, Condition condition, bool isOr, bool isUntil) {
    const double end = Now(clock) + sec;
    // Calling an empty std::function throws, so without a condition only the deadline is tested.
    if (!condition) {
        while (Now(clock) < end) co_await NextFrame();
        co_return;
    }
    // `condition() != isUntil` reads "the condition still holds us": false for Until, true for While.
    // The short circuits keep the condition unasked whenever the time alone decides.
    auto keepWaiting = [&] {
        const bool timeUp = Now(clock) >= end;
        // With isUntil true, a 5 second wait whose condition turns true at second 3 gets true !=
        // true there and ends.
        if (isOr) return !timeUp && condition() != isUntil;
        // An early answer is not remembered: an Until condition true at second 3 but false again
        // at second 5 keeps the wait going until it is next found true.
        return !timeUp || condition() != isUntil;
    };
    while (keepWaiting()) co_await NextFrame();
}

Routine RoutineUtil::WaitForSeconds(double sec) { return WaitOn(Clock::Scaled, sec); }
Routine RoutineUtil::WaitForSecondsUnscaled(double sec) { return WaitOn(Clock::Unscaled, sec); }
Routine RoutineUtil::WaitForSecondsRealtime(double sec) { return WaitOn(Clock::Real, sec); }

// The coroutine frame holds the condition by value across suspensions; whatever it captured by
// reference must outlive the wait.
Routine RoutineUtil::WaitUntil(Condition condition) {
    if (!condition) co_return;
    while (!condition()) co_await NextFrame();
}

Routine RoutineUtil::WaitWhile(Condition condition) {
    if (!condition) co_return;
    while (condition()) co_await NextFrame();
}

// The two flags are isOr and isUntil, in that order, here and in the wrappers below.
Routine RoutineUtil::WaitForSecondsOrUntil(double sec, Condition c) {
    return WaitForSeconds_PredicateJob(sec, std::move(c), true, true);
}
Routine RoutineUtil::WaitForSecondsUnscaledOrUntil(double sec, Condition c) {
    return WaitForUnscaled_PredicateJob(sec, std::move(c), true, true);
}
Routine RoutineUtil::WaitForSecondsRealtimeOrUntil(double sec, Condition c) {
    return WaitForRealtime_PredicateJob(sec, std::move(c), true, true);
}
Routine RoutineUtil::WaitForSecondsAndUntil(double sec, Condition c) {
    return WaitForSeconds_PredicateJob(sec, std::move(c), false, true);
}
Routine RoutineUtil::WaitForSecondsUnscaledAndUntil(double sec, Condition c) {
    return WaitForUnscaled_PredicateJob(sec, std::move(c), false, true);
}
Routine RoutineUtil::WaitForSecondsRealtimeAndUntil(double sec, Condition c) {
    return WaitForRealtime_PredicateJob(sec, std::move(c), false, true);
}
Routine RoutineUtil::WaitForSecondsOrWhile(double sec, Condition c) {
    return WaitForSeconds_PredicateJob(sec, std::move(c), true, false);
}
Routine RoutineUtil::WaitForSecondsUnscaledOrWhile(double sec, Condition c) {
    return WaitForUnscaled_PredicateJob(sec, std::move(c), true, false);
}
Routine RoutineUtil::WaitForSecondsRealtimeOrWhile(double sec, Condition c) {
    return WaitForRealtime_PredicateJob(sec, std::move(c), true, false);
}
Routine RoutineUtil::WaitForSecondsAndWhile(double sec, Condition c) {
    return WaitForSeconds_PredicateJob(sec, std::move(c), false, false);
}
Routine RoutineUtil::WaitForSecondsUnscaledAndWhile(double sec, Condition c) {
    return WaitForUnscaled_PredicateJob(sec, std::move(c), false, false);
}
Routine RoutineUtil::WaitForSecondsRealtimeAndWhile(double sec, Condition c) {
    return WaitForRealtime_PredicateJob(sec, std::move(c), false, false);
}

// Hands over a copy of the shared pointer, so the coroutine owns the flag and never touches this
// object.
Routine RoutineWaiter::Wait() { return Co_Wait(_isWait); }

// No suspension lies between the passing test and the re-arming, so one signal releases one
// waiter; several signals before a test count as one.
Routine RoutineWaiter::Co_Wait(std::shared_ptr<bool> isWait) {
    while (*isWait) co_await NextFrame();
    *isWait = true;
}

}  // namespace util
