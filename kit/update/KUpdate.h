#pragma once
// Three prioritised callback queues: per frame, late in the frame, per physics step. KSystem drives
// them; a registration is identified by its callback (the same function bound to the same object).
//
//   KUpdate::OnUpdate(Callable<void()>(this, &Spinner::Spin));        // every frame, priority 0
//   KUpdate::OnUpdate(step, /*priority*/ -10, /*once*/ true, /*delayInFrame*/ 2);
//   KUpdate::RemoveUpdate(Callable<void()>(this, &Spinner::Spin));
//
// Lower priorities run earlier; equal priorities in registration order. Removal is lazy: the slot
// empties during the next pass, so callbacks may remove registrations (their own included) mid-pass.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kit/update/Callable.h"

namespace kit {

class KUpdate {
public:
    struct UpdateInfo {
        int id = 0;
        Callable<void()> callback;
        int priority = 0;
        bool once = false;
        int delayInFrame = 0;
        std::string description;
        // Removed: the callback no longer runs and the slot empties at the next pass. The callable itself
        // is kept until then, so a callback that removes itself is not destroyed while it runs.
        bool removed = false;
    };

    class UpdateQueue {
    public:
        // The registration id, or -1 (with a warning) for an absent callback. A callback already
        // registered answers its existing id and keeps its priority, once flag and delay.
        int Add(const Callable<void()>& callback, int priority = 0, bool once = false, int delayInFrame = 0);
        bool Remove(int updateId);
        bool Remove(const Callable<void()>& callback);
        // One pass.
        void Dispatch();

        bool Contains(const Callable<void()>& callback) const { return map_.count(callback.id()) != 0; }
        // Live registrations.
        std::size_t Count() const { return map_.size(); }
        // Forgets every registration (for hosts and tests starting over).
        void Clear();

    private:
        void Drop(UpdateInfo& info);

        std::vector<std::unique_ptr<UpdateInfo>> queue_;
        std::unordered_map<CallableId, UpdateInfo*, CallableIdHash> map_;
        bool dirty_ = false;
        bool dispatching_ = false;
    };

    static int OnUpdate(const Callable<void()>& callback, int priority = 0, bool once = false, int delayInFrame = 0);
    static int OnLateFrame(const Callable<void()>& callback, int priority = 0, bool once = false, int delayInFrame = 0);
    static int OnPhysicsStep(const Callable<void()>& callback, int priority = 0, bool once = false,
                             int delayInFrame = 0);
    static bool RemoveUpdate(const Callable<void()>& callback);
    static bool RemoveLateFrame(const Callable<void()>& callback);
    static bool RemovePhysicsStep(const Callable<void()>& callback);

    static UpdateQueue& updateQueue();
    static UpdateQueue& lateFrameQueue();
    static UpdateQueue& physicsStepQueue();

    // Empties the three queues (the id counter goes on); for hosts and tests starting over.
    static void Clear();

    // The next registration id of the process-wide counter (starts at 1).
    static int NextId();

private:
    // Attaches the three passes to KSystem's lists once, when the class is first used.
    static void EnsureAttached();
    static void UpdatePass();
    static void LateFramePass();
    static void PhysicsStepPass();
};

}  // namespace kit
