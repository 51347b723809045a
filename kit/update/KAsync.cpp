/*
 * Schedules callbacks by counting passes. The queue owns the items in scheduling order, and the
 * map finds the current item for an id. A pass counts down waiting items, collects those that are
 * due, and only then runs them, so callbacks are free to schedule, overwrite or kill. Finished and
 * killed items are merely marked dead at first; the next pass empties their slots, and the queue
 * is compacted once enough slots are empty.
 */
#include "kit/update/KAsync.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "kit/update/Guard.h"
#include "kit/update/KSystem.h"

namespace kit {

int KAsync::frame = 0;
float KAsync::time = 0.0f;
float KAsync::realTime = 0.0f;
float KAsync::timeDelta = 0.0f;

namespace {

struct State {
    std::vector<std::shared_ptr<KAsync::Info>> queue;
    std::vector<std::shared_ptr<KAsync::Info>> execQueue;
    std::unordered_map<KId, std::shared_ptr<KAsync::Info>, KIdHash> map;
    int instCounter = 0;
};

// Never destroyed: objects dying at exit may still kill their calls.
State& S() {
    static State* state = new State();
    return *state;
}

void Unregister(const KAsync::Info& item) {
    // The id may already belong to a newer item: Kill frees it at once, while the old slot waits
    // for the next pass. Comparing the pointers keeps the sweep of the old item from unregistering
    // its successor.
    auto found = S().map.find(item.id);
    if (found != S().map.end() && found->second.get() == &item) S().map.erase(found);
}

}  // namespace

void KAsync::Info::Callback() {
    // Cleared before the call, not after it, so a callback that schedules itself again under the
    // same id can set alive back to true through TryOverwrite and run once more.
    alive = false;
    if (!callback) return;
    // A copy: the callback may overwrite this very item (and so replace the callable that runs).
    const Callable<void()> call = callback;
    if (auto error = TryRun(call)) engine::Debug::LogWarning(engine::Format("Exception: {0}", *error));
}

void KAsync::Interval::Callback() {
    Info::Callback();
    // A callback may kill its own interval. Its map entry is then gone, so setting alive again
    // would leave an item running that no id can reach. An error in the callback does not get this
    // far, so the interval goes on after one.
    if (killed) return;
    alive = true;
    delay = interval;
}

void KAsync::Wait::Callback() {
    if (!checkFunc) {
        alive = false;
        return;
    }
    const Callable<bool()> check = checkFunc;
    // If the check throws, the item stays alive with its delay at zero or below, so it is due
    // again in the next pass. The same holds for due items behind it that had not run yet.
    if (check()) {
        Info::Callback();
    } else {
        delay = interval;
    }
}

void KAsync::EnsureAttached() {
    static bool attached = false;
    if (attached) return;
    attached = true;
    const Callable<void()> pass(&KAsync::UpdateFrame);
    // Callables to the same function compare equal, so removing first keeps the pass from being
    // attached twice and counting every delay down at double speed.
    KSystem::onUpdate.Remove(pass);
    KSystem::onUpdate.Add(pass);
}

void KAsync::Register(const std::shared_ptr<Info>& item) {
    item->instID = ++S().instCounter;
    S().queue.push_back(item);
    S().map.emplace(item->id, item);
}

template <class T>
bool KAsync::TryOverwrite(const KId& id, const Callable<void()>& callback, int delay) {
    // Callers must have found the id in the map, since at() throws for a missing one. The item is
    // changed in place and keeps its queue position and instID.
    const std::shared_ptr<Info>& item = S().map.at(id);
    if (!dynamic_cast<T*>(item.get())) {
        engine::Debug::LogError("Can not overwrite " + id.ToString() + ": the item scheduled under it is of another kind");
        return false;
    }
    engine::Debug::LogWarning(engine::Format("Overwrite: {0}", id.ToString()));
    item->callback = callback;
    item->delay = delay;
    item->alive = true;
    return true;
}

void KAsync::DelayCall(const Callable<void()>& callback, int delayInFrame, const KId& customId, bool tryOverwrite) {
    EnsureAttached();
    if (!callback) return;
    const KId id = customId.empty() ? KId(callback) : customId;
    const bool registered = S().map.count(id) != 0;
    // tryOverwrite matters only when the id comes from the callback; a custom id overwrites
    // regardless.
    if (registered && (!customId.empty() || tryOverwrite)) {
        TryOverwrite<Info>(id, callback, delayInFrame);
        return;
    }
    if (registered) {
        engine::Debug::LogError("DelayCall refused: " + id.ToString() +
                                " is already scheduled and tryOverwrite is false");
        return;
    }
    auto item = std::make_shared<Info>();
    item->delay = delayInFrame;
    item->callback = callback;
    item->id = id;
    Register(item);
}

void KAsync::SetInterval(const Callable<void()>& callback, int delayInFrame, int intervalInFrame, const KId& customId) {
    EnsureAttached();
    if (!callback) return;
    const KId id = customId.empty() ? KId(callback) : customId;
    if (S().map.count(id) != 0) {
        TryOverwrite<Interval>(id, callback, delayInFrame);
        return;
    }
    auto item = std::make_shared<Interval>();
    item->delay = delayInFrame;
    item->interval = intervalInFrame;
    item->callback = callback;
    item->id = id;
    Register(item);
}

void KAsync::WaitUntil(const Callable<bool()>& check, const Callable<void()>& onComplete, int checkInterval,
                       const KId& customId) {
    EnsureAttached();
    if (!check) return;
    const KId id = customId.empty() ? KId(check) : customId;
    if (S().map.count(id) != 0) {
        engine::Debug::LogWarning("WaitUntil can not be overwritten!");
        return;
    }
    auto item = std::make_shared<Wait>();
    // Zero makes the first check fall in the next pass; checkInterval takes effect only after a
    // check has answered false.
    item->delay = 0;
    item->interval = checkInterval;
    item->checkFunc = check;
    item->callback = onComplete;
    item->id = id;
    Register(item);
}

void KAsync::Kill(const KId& id) {
    auto found = S().map.find(id);
    if (found == S().map.end()) return;
    // The queue slot is left for the next pass, but the id is free immediately. Clearing alive
    // also stops an item that is already on the due list of a running pass.
    found->second->alive = false;
    found->second->killed = true;
    S().map.erase(found);
}

void KAsync::UpdateFrame() {
    State& s = S();
    frame += 1;
    time = engine::Time::time;
    realTime = engine::Time::realtimeSinceStartup;
    timeDelta = engine::Time::deltaTime;

    s.execQueue.clear();
    size_t empty = 0;
    for (auto& slot : s.queue) {
        if (!slot) {
            ++empty;
        } else if (!slot->alive) {
            Unregister(*slot);
            slot.reset();
            ++empty;
        } else if (slot->delay <= 0) {
            // With a delay of 2, two passes count down to 0 and the third one runs the item.
            s.execQueue.push_back(slot);
        } else {
            --slot->delay;
        }
    }
    // Compaction waits for at least 9 empty slots that make up half the queue: 9 of 18 are
    // removed, 9 of 19 stay.
    if (empty > 8 && empty * 2 >= s.queue.size()) std::erase_if(s.queue, [](const auto& slot) { return !slot; });

    // A copy of the due list: a callback may schedule (the queue grows) or run a nested pass.
    const auto due = s.execQueue;
    for (const auto& item : due) {
        // Killed or rescheduled by an earlier callback of this pass: not due any more.
        if (!item->alive || item->delay > 0) continue;
        item->Callback();
    }
}

bool KAsync::IsScheduled(const KId& id) { return S().map.count(id) != 0; }

std::size_t KAsync::QueueLength() { return S().queue.size(); }

void KAsync::Clear() {
    EnsureAttached();
    for (auto& slot : S().queue)
        if (slot) {
            // A running pass holds its own copy of the due items, so emptying the containers alone
            // would not stop them. The killed mark also keeps an interval that calls Clear from
            // reviving itself.
            slot->alive = false;
            slot->killed = true;
        }
    S().queue.clear();
    S().execQueue.clear();
    S().map.clear();
}

}  // namespace kit
