#pragma once
// Owns every running routine and resumes them at the frame loop's routine phases.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/SpareNodes.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineMemory.h"

namespace engine {

struct RoutineState : std::enable_shared_from_this<RoutineState> {
    Routine::Handle handle;
    const void* owner = nullptr;    // the component that started it (opaque here)
    std::string name;
    WaitRequest wait;
    double waitUntil = 0.0;         // for timed waits, on the clock of the wait
    int suspendFrame = 0;
    bool running = false;           // inside resume: destruction is deferred
    bool done = false;
    bool stopped = false;
    // Routines awaiting this one; kept in routine memory, as each nested routine gets its waiter.
    std::vector<std::weak_ptr<RoutineState>, routine_memory::Allocator<std::weak_ptr<RoutineState>>> waiters;
    RoutineScheduler* scheduler = nullptr;

    ~RoutineState();
};

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // The scheduler the frame loop drives; components start their routines here.
    static RoutineScheduler& Main();

    // Runs the routine's first step inside this call.
    RoutineHandle Start(Routine routine, const void* owner, std::string name = {});
    void Stop(const RoutineHandle& handle);
    void StopByName(const void* owner, const std::string& name);
    void StopAll(const void* owner);
    void Clear();

    // Frame phases.
    void ResumeFixedUpdateWaits();
    void ResumeFrameWaits();
    void ResumeEndOfFrameWaits();

    size_t RunningCount() const;

    // Used by the awaiters.
    void Suspend(RoutineState& state, WaitRequest request);
    std::shared_ptr<RoutineState> StartNested(Routine routine, const RoutineState& parent);
    void Finish(RoutineState& state);

private:
    bool IsReady(RoutineState& state) const;
    void Resume(const std::shared_ptr<RoutineState>& state);
    void ResumePhase(bool (*matches)(WaitKind));
    void Compact();
    std::shared_ptr<RoutineState> Create(Routine routine, const void* owner, std::string name);
    void MarkStopped(RoutineState& state);

    std::vector<std::shared_ptr<RoutineState>> routines_;
    // Routines still listed per owner, so stopping an owner that has none costs nothing: objects
    // returned to a pool by the hundred switch off components that never started a routine.
    std::unordered_map<const void*, int> listedByOwner_;
    // Entries of owners whose last routine ended, kept for the next owner: starting a routine allocates nothing.
    SpareNodes<std::unordered_map<const void*, int>> spareOwners_{64};
    void CountOwner(const void* owner);
    bool needsCompact_ = false;
    int resumeDepth_ = 0;  // routines on the stack: the list must not shrink under them
};

}  // namespace engine
