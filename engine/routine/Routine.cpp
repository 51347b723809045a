/*
 * Connects coroutines to the scheduler that drives them. The wait functions only fill in a
 * WaitRequest; co_await then calls await_suspend, which finds the routine's state through its
 * promise and leaves the request with the scheduler, or returns false to carry on without pausing.
 * When a body ends, FinalAwaiter reports it to Finish. The promise's state pointer has to be set
 * before a routine first runs, which RoutineScheduler::Create does.
 */
#include "engine/routine/Routine.h"

#include "engine/routine/RoutineScheduler.h"

namespace engine {

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // A Routine owns its frame until Release hands it over, so the one held so far is
        // destroyed before the new one is taken.
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Routine::FinalAwaiter::await_suspend(Handle handle) noexcept {
    // The frame stays alive, suspended at its end, until the scheduler destroys it.
    if (RoutineState* state = handle.promise().state) state->scheduler->Finish(*state);
}

// True while the routine is paused at a wait as well, not just while its code executes; false once
// its state is gone.
bool RoutineHandle::IsRunning() const {
    auto state = state_.lock();
    return state && !state->done && !state->stopped;
}

bool WaitAwaiter::await_suspend(Routine::Handle handle) {
    RoutineState* state = handle.promise().state;
    if (request.kind == WaitKind::Routine && (!request.routine || request.routine->done || request.routine->stopped))
        return false;  // nothing to wait for: carry on at once
    state->scheduler->Suspend(*state, std::move(request));
    return true;
}

namespace {
WaitAwaiter Make(WaitKind kind) {
    WaitAwaiter awaiter;
    awaiter.request.kind = kind;
    return awaiter;
}
}  // namespace

WaitAwaiter NextFrame() { return Make(WaitKind::NextFrame); }

WaitAwaiter WaitForSeconds(float seconds) {
    WaitAwaiter awaiter = Make(WaitKind::Seconds);
    awaiter.request.seconds = seconds;
    return awaiter;
}

WaitAwaiter WaitForSecondsRealtime(float seconds) {
    WaitAwaiter awaiter = Make(WaitKind::SecondsRealtime);
    awaiter.request.seconds = seconds;
    return awaiter;
}

WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    WaitAwaiter awaiter = Make(WaitKind::Until);
    awaiter.request.predicate = std::move(predicate);
    return awaiter;
}

WaitAwaiter WaitWhile(std::function<bool()> predicate) {
    WaitAwaiter awaiter = Make(WaitKind::While);
    awaiter.request.predicate = std::move(predicate);
    return awaiter;
}

WaitAwaiter WaitForFixedUpdate() { return Make(WaitKind::FixedUpdate); }
WaitAwaiter WaitForEndOfFrame() { return Make(WaitKind::EndOfFrame); }

WaitAwaiter WaitFor(CustomYieldInstruction& instruction) {
    WaitAwaiter awaiter = Make(WaitKind::Custom);
    awaiter.request.custom = &instruction;
    return awaiter;
}

WaitAwaiter WaitFor(std::shared_ptr<CustomYieldInstruction> instruction) {
    WaitAwaiter awaiter = Make(WaitKind::Custom);
    // Taken before the move below empties instruction; ownedCustom then keeps the object alive for
    // the wait.
    awaiter.request.custom = instruction.get();
    awaiter.request.ownedCustom = std::move(instruction);
    return awaiter;
}

WaitAwaiter WaitFor(const RoutineHandle& routine) {
    WaitAwaiter awaiter = Make(WaitKind::Routine);
    awaiter.request.routine = routine.lock();
    return awaiter;
}

bool NestedRoutineAwaiter::await_suspend(Routine::Handle handle) {
    RoutineState* parent = handle.promise().state;
    // The child runs to its first wait inside this call, before the parent is among its waiters.
    // If it has already ended, no wake-up would follow, so returning false lets the parent
    // continue at once.
    started = parent->scheduler->StartNested(std::move(routine), *parent);
    if (!started || started->done || started->stopped) return false;
    WaitRequest request;
    request.kind = WaitKind::Routine;
    request.routine = started;
    parent->scheduler->Suspend(*parent, std::move(request));
    return true;
}

NestedRoutineAwaiter operator co_await(Routine&& routine) { return NestedRoutineAwaiter{std::move(routine), nullptr}; }

}  // namespace engine
