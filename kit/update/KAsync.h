#pragma once
// Frame-counted delayed calls, repeating intervals and wait-until conditions, each registered under an
// id (a custom one, or the callback itself) so that it can be overwritten or killed. One pass runs per
// frame, attached to KSystem::onUpdate.
//
//   KAsync::DelayCall(save);                         // next pass
//   KAsync::DelayCall(play, 30, animation);          // after 30 skipped passes, keyed by the animation
//   KAsync::SetInterval(tick, 0, 59);                // every 60th pass until Kill(tick)
//   KAsync::WaitUntil(ready, start);                 // checks every other pass, then start() once
#include <memory>
#include <unordered_map>
#include <vector>

#include "kit/update/Callable.h"
#include "kit/update/KId.h"

namespace kit {

class KAsync {
public:
    struct Info {
        virtual ~Info() = default;
        int delay = 0;
        Callable<void()> callback;
        bool alive = true;
        int instID = 0;
        KId id;
        bool killed = false;
        virtual void Callback();
    };
    struct Interval : Info {
        int interval = 0;
        void Callback() override;
    };
    struct Wait : Info {
        Callable<bool()> checkFunc;
        int interval = 0;
        // The check is not guarded: its error ends the pass (and reaches KSystem, which logs it).
        void Callback() override;
    };

    // Passes run so far, and the engine clocks copied at the start of the last pass.
    static int frame;
    static float time;
    static float realTime;
    static float timeDelta;

    // Calls once after delayInFrame skipped passes. With a custom id, or with tryOverwrite, an item
    // already under the id is overwritten (warning "Overwrite: <id>"); otherwise scheduling a second
    // item under a taken id is refused with an error.
    static void DelayCall(const Callable<void()>& callback, int delayInFrame = 0, const KId& customId = {},
                          bool tryOverwrite = true);
    // Calls after delayInFrame skipped passes, then after every intervalInFrame skipped passes.
    static void SetInterval(const Callable<void()>& callback, int delayInFrame, int intervalInFrame,
                            const KId& customId = {});
    // Calls onComplete once check answers true; check runs in the next pass and then after every
    // checkInterval skipped passes. An id already taken is refused ("WaitUntil can not be overwritten!").
    static void WaitUntil(const Callable<bool()>& check, const Callable<void()>& onComplete, int checkInterval = 1,
                          const KId& customId = {});
    // Unschedules; the slot is swept at the next pass. A callable converts to its id: Kill(callback).
    static void Kill(const KId& id);
    // One pass (KSystem calls it every frame).
    static void UpdateFrame();

    static bool IsScheduled(const KId& id);
    // Slots of the queue, emptied ones included until they are compacted; for tests and tools.
    static std::size_t QueueLength();
    // Forgets everything scheduled (the counters go on); for hosts and tests starting over.
    static void Clear();

private:
    static void EnsureAttached();
    static void Register(const std::shared_ptr<Info>& item);
    // False (with an error logged) when the registered item is not of the requested kind.
    template <class T>
    static bool TryOverwrite(const KId& id, const Callable<void()>& callback, int delay);
};

}  // namespace kit
