/*
 * Keeps the list of started routines and runs each one up to its next wait. Suspend records what a
 * routine waits for, and the frame loop's three passes pick out the entries whose wait is over and
 * hand them to Resume. Ending or stopping a routine only marks its entry; Compact removes it
 * later, when no resume is on the stack. The running flag and resumeDepth_ keep a frame from being
 * destroyed, and the list from shrinking, under code that is still executing.
 */
#include "engine/routine/RoutineScheduler.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineScheduler& RoutineScheduler::Main() {
    static RoutineScheduler scheduler;
    return scheduler;
}

std::shared_ptr<RoutineState> RoutineScheduler::Create(Routine routine, const void* owner, std::string name) {
    if (!routine.valid()) return nullptr;
    auto state = std::allocate_shared<RoutineState>(routine_memory::Allocator<RoutineState>());
    state->handle = routine.Release();
    // A raw pointer is enough here: the state owns the frame, so the frame never outlives it.
    state->handle.promise().state = state.get();
    state->owner = owner;
    state->name = std::move(name);
    state->scheduler = this;
    routines_.push_back(state);
    CountOwner(owner);
    return state;
}

void RoutineScheduler::CountOwner(const void* owner) {
    if (auto it = listedByOwner_.find(owner); it != listedByOwner_.end()) ++it->second;
    else spareOwners_.Add(listedByOwner_, owner, 1);
}

RoutineHandle RoutineScheduler::Start(Routine routine, const void* owner, std::string name) {
    auto state = Create(std::move(routine), owner, std::move(name));
    if (!state) return {};
    // The frame is created suspended, so the routine's own code begins here. One that ends without
    // waiting is already done when its handle is returned.
    Resume(state);
    return RoutineHandle(state);
}

// The nested routine takes its parent's owner and name, so StopAll and StopByName reach both,
// while Stop on the parent's handle marks the parent alone.
std::shared_ptr<RoutineState> RoutineScheduler::StartNested(Routine routine, const RoutineState& parent) {
    auto state = Create(std::move(routine), parent.owner, parent.name);
    if (!state) return nullptr;
    Resume(state);
    return state;
}

void RoutineScheduler::Suspend(RoutineState& state, WaitRequest request) {
    state.wait = std::move(request);
    state.suspendFrame = Time::frameCount;
    switch (state.wait.kind) {
        // A wait of 0.5 begun at time 10.0 gives 10.5; the routine resumes in the first later
        // frame pass at or past that time.
        case WaitKind::Seconds: state.waitUntil = Time::timeAsDouble + state.wait.seconds; break;
        case WaitKind::SecondsRealtime: state.waitUntil = Time::realtimeSinceStartupAsDouble + state.wait.seconds; break;
        case WaitKind::Routine: {
            // The link back is weak because the waiter already holds the awaited state through
            // wait.routine; two strong links would keep both alive.
            state.wait.routine->waiters.push_back(state.weak_from_this());
            break;
        }
        default: break;
    }
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& state) {
    if (!state->handle || state->done || state->stopped || state->running) return;
    state->running = true;
    // Cleared before the step, because the routine's next wait is stored here during resume;
    // clearing it afterwards would lose that wait.
    state->wait = {};
    ++resumeDepth_;
    state->handle.resume();
    --resumeDepth_;
    state->running = false;
    auto error = state->handle ? state->handle.promise().error : nullptr;
    if (error) {
        state->handle.promise().error = nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Debug::LogException(std::string("routine ") + (state->name.empty() ? "" : "'" + state->name + "' ") +
                                "failed: " + e.what());
        } catch (...) {
            Debug::LogException("routine failed with an unknown error");
        }
        state->done = true;
    }
    // MarkStopped leaves a running routine's frame alone, so one that stops itself is freed here,
    // once its code has left the stack.
    if (state->done || state->stopped) {
        if (state->handle) {
            state->handle.destroy();
            state->handle = {};
        }
        needsCompact_ = true;
    }
}

void RoutineScheduler::Finish(RoutineState& state) {
    state.done = true;
    needsCompact_ = true;
    auto waiters = std::move(state.waiters);
    for (auto& weak : waiters) {
        auto waiter = weak.lock();
        // A waiter may have been stopped or have moved on to another wait since it was listed, so
        // it must still be waiting for this very routine.
        if (waiter && waiter->wait.kind == WaitKind::Routine && waiter->wait.routine.get() == &state) Resume(waiter);
    }
}

void RoutineScheduler::MarkStopped(RoutineState& state) {
    if (state.done || state.stopped) return;
    // Set before the frame is destroyed: that runs the destructors of the routine's locals, and a
    // stop coming from them must return at the check above.
    state.stopped = true;
    needsCompact_ = true;
    if (!state.running && state.handle) {
        state.handle.destroy();
        state.handle = {};
    }
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (auto state = handle.lock()) MarkStopped(*state);
}

void RoutineScheduler::StopByName(const void* owner, const std::string& name) {
    if (!listedByOwner_.count(owner)) return;
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto state = routines_[i];
        if (state->owner == owner && state->name == name) MarkStopped(*state);
    }
}

void RoutineScheduler::StopAll(const void* owner) {
    if (!listedByOwner_.count(owner)) return;
    for (size_t i = 0; i < routines_.size(); ++i) {
        auto state = routines_[i];
        if (state->owner == owner) MarkStopped(*state);
    }
}

void RoutineScheduler::Clear() {
    // The size is read again at each step, so routines started by destructors during the loop are
    // stopped too.
    for (size_t i = 0; i < routines_.size(); ++i) MarkStopped(*routines_[i]);
    Compact();
}

bool RoutineScheduler::IsReady(RoutineState& state) const {
    if (state.done || state.stopped || state.running) return false;
    const WaitRequest& wait = state.wait;
    // A routine suspended in frame 100 is ready in frame 101 at the earliest, so even a wait of
    // zero seconds gives up the current frame.
    const bool laterFrame = Time::frameCount > state.suspendFrame;
    switch (wait.kind) {
        case WaitKind::NextFrame: return laterFrame;
        case WaitKind::Seconds: return laterFrame && Time::timeAsDouble >= state.waitUntil;
        case WaitKind::SecondsRealtime: return laterFrame && Time::realtimeSinceStartupAsDouble >= state.waitUntil;
        case WaitKind::Until: return laterFrame && wait.predicate && wait.predicate();
        case WaitKind::While: return laterFrame && (!wait.predicate || !wait.predicate());
        case WaitKind::Custom: return laterFrame && (!wait.custom || !wait.custom->keepWaiting());
        // A routine that ended resumes its waiters at once; one that was stopped lets them go here.
        case WaitKind::Routine: return !wait.routine || wait.routine->stopped || wait.routine->done;
        default: return false;
    }
}

void RoutineScheduler::ResumePhase(bool (*matches)(WaitKind)) {
    // Routines started during the pass are appended beyond this count and are left for a later
    // pass. The second bound covers a list that has become shorter.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        std::shared_ptr<RoutineState> state = routines_[i];
        if (!matches(state->wait.kind)) continue;
        bool ready = false;
        try {
            ready = IsReady(*state);
        } catch (const std::exception& e) {
            Debug::LogException(std::string("routine wait condition failed: ") + e.what());
            MarkStopped(*state);
            continue;
        }
        if (ready) Resume(state);
    }
    Compact();
}

void RoutineScheduler::ResumeFixedUpdateWaits() {
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        std::shared_ptr<RoutineState> state = routines_[i];
        // There is no later-frame check, so a routine can take a step in each of several fixed
        // update passes within one frame.
        if (state->wait.kind == WaitKind::FixedUpdate && !state->running) Resume(state);
    }
    Compact();
}

void RoutineScheduler::ResumeEndOfFrameWaits() {
    const size_t count = routines_.size();
    for (size_t i = 0; i < count && i < routines_.size(); ++i) {
        std::shared_ptr<RoutineState> state = routines_[i];
        if (state->wait.kind == WaitKind::EndOfFrame && !state->running) Resume(state);
    }
    Compact();
}

void RoutineScheduler::ResumeFrameWaits() {
    ResumePhase([](WaitKind kind) {
        return kind != WaitKind::FixedUpdate && kind != WaitKind::EndOfFrame && kind != WaitKind::None;
    });
}

void RoutineScheduler::Compact() {
    if (!needsCompact_ || resumeDepth_ > 0) return;
    // Only entries that are over and not on the stack go; a running one is removed on a later pass.
    std::erase_if(routines_, [this](const std::shared_ptr<RoutineState>& s) {
        const bool over = (s->done || s->stopped) && !s->running;
        if (over) {
            auto it = listedByOwner_.find(s->owner);
            // Undoes the count made in Create; at zero the owner's entry goes, which lets StopAll
            // and StopByName return without a search.
            if (it != listedByOwner_.end() && --it->second <= 0) spareOwners_.Drop(listedByOwner_, it);
        }
        return over;
    });
    needsCompact_ = false;
    for (auto& s : routines_)
        if (s->done || s->stopped) needsCompact_ = true;
}

size_t RoutineScheduler::RunningCount() const {
    size_t n = 0;
    for (auto& s : routines_) n += !s->done && !s->stopped;
    return n;
}

}  // namespace engine
