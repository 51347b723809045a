/*
 * Keeps three queues of callbacks and runs each from a static pass attached to the matching
 * KSystem list. In a queue, queue_ owns the records and fixes their order, while map_ finds the
 * live ones by callback identity. Removing a record takes it out of map_ at once, but its slot is
 * freed by Dispatch(), so a running pass keeps its indices and pointers.
 */
#include "kit/update/KUpdate.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "kit/update/Guard.h"
#include "kit/update/KSystem.h"

namespace kit {

namespace {

constexpr const char* kNullCallback = "callback should not be null!";

// Function-local, so ids can be drawn even during static initialisation in other files.
int& Counter() {
    static int counter = 1;
    return counter;
}

// Never destroyed: registrations may still be removed by objects dying at exit.
struct Queues {
    KUpdate::UpdateQueue update;
    KUpdate::UpdateQueue lateFrame;
    KUpdate::UpdateQueue physicsStep;
};
Queues& AllQueues() {
    static Queues* queues = new Queues();
    return *queues;
}

}  // namespace

int KUpdate::NextId() { return Counter()++; }

int KUpdate::UpdateQueue::Add(const Callable<void()>& callback, int priority, bool once, int delayInFrame) {
    if (!callback) {
        engine::Debug::LogWarning(kNullCallback);
        return -1;
    }
    // map_ holds live records only, so a callback removed earlier gets a new record and id here,
    // even while its old slot still waits to be emptied.
    if (auto found = map_.find(callback.id()); found != map_.end()) return found->second->id;
    auto info = std::make_unique<UpdateInfo>();
    info->id = KUpdate::NextId();
    info->callback = callback;
    info->priority = priority;
    info->once = once;
    info->delayInFrame = delayInFrame;
    info->description = callback.Describe();
    // The plain pointer stays good when queue_ grows or is sorted, since only the owning
    // unique_ptr moves.
    map_.emplace(callback.id(), info.get());
    queue_.push_back(std::move(info));
    // Sorting waits for the next Dispatch(). A callback added mid-pass with priority -10 therefore
    // runs at the end of the current pass, and takes its place by priority from the next one.
    dirty_ = true;
    return queue_.back()->id;
}

bool KUpdate::UpdateQueue::Remove(const Callable<void()>& callback) {
    if (!callback) {
        engine::Debug::LogWarning(kNullCallback);
        return false;
    }
    auto found = map_.find(callback.id());
    if (found == map_.end()) return false;
    found->second->removed = true;
    map_.erase(found);
    return true;
}

bool KUpdate::UpdateQueue::Remove(int updateId) {
    for (auto& info : queue_) {
        if (!info || info->id != updateId) continue;
        // The same callback may have been registered again under a newer id. Going on to
        // Remove(callback) from this old record would take out the new one.
        if (info->removed) return false;
        return Remove(info->callback);
    }
    return false;
}

// Retires a record after its run. One that was already removed is left alone, as its key in map_
// may by now belong to a newer registration of the same callback.
void KUpdate::UpdateQueue::Drop(UpdateInfo& info) {
    if (!info.removed) {
        info.removed = true;
        auto found = map_.find(info.callback.id());
        if (found != map_.end() && found->second == &info) map_.erase(found);
    }
}

void KUpdate::UpdateQueue::Dispatch() {
    if (queue_.empty()) return;
    dispatching_ = true;
    if (dirty_) {
        // Cleared before the walk, so that callbacks registering others during it can set the flag
        // again for the next pass.
        dirty_ = false;
        if (queue_.size() > 1) {
            std::sort(queue_.begin(), queue_.end(), [](const auto& a, const auto& b) {
                // Empty slots sort last and count as equal to each other, which keeps the strict
                // ordering std::sort requires.
                if (!a || !b) return static_cast<bool>(a) && !b;
                return a->priority != b->priority ? a->priority < b->priority : a->id < b->id;
            });
        }
    }
    bool emptied = false;
    // By index, re-reading the size: registrations added by callbacks run in this same pass.
    for (size_t i = 0; i < queue_.size(); ++i) {
        UpdateInfo* info = queue_[i].get();
        if (!info) continue;
        if (info->removed) {
            queue_[i].reset();
            emptied = true;
            continue;
        }
        if (info->delayInFrame > 0) {
            // A delay of 2 skips two passes (2 to 1, 1 to 0) and runs in the third. After that a
            // repeating callback runs in each pass.
            --info->delayInFrame;
            continue;
        }
        const auto error = TryRun([info] { info->callback(); });
        const bool failed = error.has_value();
        if (failed) engine::Debug::LogWarning(*error);
        // A failed callback is unregistered even if it was meant to repeat, so it logs one warning
        // rather than one per pass. The removed flag is read again because the callback may have
        // removed itself.
        if (failed || info->once || info->removed) {
            Drop(*info);
            queue_[i].reset();
            emptied = true;
        }
    }
    // Compacting waits until the walk is over, since erasing earlier would shift the slots still
    // to be visited.
    if (emptied) std::erase_if(queue_, [](const auto& slot) { return !slot; });
    dispatching_ = false;
}

void KUpdate::UpdateQueue::Clear() {
    // Mid-pass the slots must stay where the walk expects them; they are emptied by the pass itself.
    if (dispatching_) {
        for (auto& info : queue_)
            if (info) info->removed = true;
        // With map_ empty, Count() is 0 at once and the same callbacks can register anew within
        // this pass.
        map_.clear();
        return;
    }
    queue_.clear();
    map_.clear();
    dirty_ = false;
}

void KUpdate::EnsureAttached() {
    static bool attached = false;
    if (attached) return;
    attached = true;
    const Callable<void()> update(&KUpdate::UpdatePass);
    const Callable<void()> lateFrame(&KUpdate::LateFramePass);
    const Callable<void()> physicsStep(&KUpdate::PhysicsStepPass);
    // Removing first means a pass that is already listed moves to the end instead of running twice
    // per frame.
    KSystem::onUpdate.Remove(update);
    KSystem::onUpdate.Add(update);
    KSystem::onLateFrame.Remove(lateFrame);
    KSystem::onLateFrame.Add(lateFrame);
    KSystem::onPhysicsStep.Remove(physicsStep);
    KSystem::onPhysicsStep.Add(physicsStep);
}

void KUpdate::UpdatePass() { AllQueues().update.Dispatch(); }
void KUpdate::LateFramePass() { AllQueues().lateFrame.Dispatch(); }
void KUpdate::PhysicsStepPass() { AllQueues().physicsStep.Dispatch(); }

// Attaching comes before the queue is handed out, so whatever is added to it gets driven by
// KSystem.
KUpdate::UpdateQueue& KUpdate::updateQueue() {
    EnsureAttached();
    return AllQueues().update;
}
KUpdate::UpdateQueue& KUpdate::lateFrameQueue() {
    EnsureAttached();
    return AllQueues().lateFrame;
}
KUpdate::UpdateQueue& KUpdate::physicsStepQueue() {
    EnsureAttached();
    return AllQueues().physicsStep;
}

int KUpdate::OnUpdate(const Callable<void()>& callback, int priority, bool once, int delayInFrame) {
    return updateQueue().Add(callback, priority, once, delayInFrame);
}
int KUpdate::OnLateFrame(const Callable<void()>& callback, int priority, bool once, int delayInFrame) {
    return lateFrameQueue().Add(callback, priority, once, delayInFrame);
}
int KUpdate::OnPhysicsStep(const Callable<void()>& callback, int priority, bool once, int delayInFrame) {
    return physicsStepQueue().Add(callback, priority, once, delayInFrame);
}
bool KUpdate::RemoveUpdate(const Callable<void()>& callback) { return updateQueue().Remove(callback); }
bool KUpdate::RemoveLateFrame(const Callable<void()>& callback) { return lateFrameQueue().Remove(callback); }
bool KUpdate::RemovePhysicsStep(const Callable<void()>& callback) { return physicsStepQueue().Remove(callback); }

void KUpdate::Clear() {
    updateQueue().Clear();
    lateFrameQueue().Clear();
    physicsStepQueue().Clear();
}

}  // namespace kit
