/*
 * Moves values over time from one pass a frame. Get and Update find the live tween of an id or
 * queue a new one; UpdateFrame, hooked to KSystem::onUpdate, counts down delays, gathers the due
 * tweens and has Run take each through New, Start and Update to Die. A killed or completed tween
 * leaves the map first, which frees its id, and a later pass empties its queue slot.
 */
#include "kit/tween/KTween.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "kit/update/KSystem.h"

namespace kit {

namespace {

struct State {
    std::vector<std::shared_ptr<KTween::Info>> queue;
    // Plain pointers: the queue owns the tweens, and nothing frees one during a pass (Clear waits).
    std::vector<KTween::Info*> execQueue;
    std::unordered_map<KId, std::shared_ptr<KTween::Info>, KIdHash> map;
    bool dispatching = false;
    std::vector<std::shared_ptr<KTween::Info>> cleared;  // emptied by Clear during a pass, freed after it
};

State& S() {
    static State* state = new State();
    return *state;
}

}  // namespace

void KTween::EnsureAttached() {
    static bool attached = false;
    if (attached) return;
    attached = true;
    const Callable<void()> pass(&KTween::UpdateFrame);
    KSystem::onUpdate.Remove(pass);
    KSystem::onUpdate.Add(pass);
}

std::shared_ptr<KTween::Info> KTween::Get(const KId& id, bool autoNew) {
    EnsureAttached();
    if (id.empty()) {
        engine::Debug::LogWarning("KTween: a tween needs an id!");
        return nullptr;
    }
    if (auto found = S().map.find(id); found != S().map.end()) return found->second;
    if (!autoNew) return nullptr;
    auto tween = std::make_shared<Info>();
    tween->id = id;
    S().queue.push_back(tween);
    S().map.emplace(id, tween);
    return tween;
}

std::shared_ptr<KTween::Info> KTween::Update(const Callable<void(float)>& onUpdate, float duration, float from, float to) {
    if (!onUpdate) {
        engine::Debug::LogWarning("KTween: onUpdate should not be null!");
        return nullptr;
    }
    // The callback's id names the tween, so calling again while it lives changes its range and
    // duration but keeps its elapsed time and status instead of starting over.
    std::shared_ptr<Info> tween = Get(KId(onUpdate));
    tween->onUpdate = onUpdate;
    tween->duration = duration;
    tween->from = from;
    tween->to = to;
    return tween;
}

void KTween::Kill(const KId& id) {
    auto found = S().map.find(id);
    if (found == S().map.end()) return;
    found->second->status = Status::Die;
    S().map.erase(found);
}

void KTween::Complete(Info& tween) {
    auto found = S().map.find(tween.id);
    // A killed tween's id may already belong to a newer tween, whose entry must stay. The entry
    // goes before onComplete, so that callback can start a new tween under the same id.
    if (found != S().map.end() && found->second.get() == &tween) S().map.erase(found);
    if (tween.onComplete) {
        const Callable<void()> onComplete = tween.onComplete;
        onComplete();
    }
    tween.status = Status::Die;
}

void KTween::Run(Info& tween, float dt) {
    switch (tween.status) {
        case Status::New:
            if (!tween.ease) tween.ease = &Ease::Linear;
            tween.status = Status::Start;
            if (tween.onStart) {
                const Callable<void()> onStart = tween.onStart;
                onStart();
                // Killed or completed by its own start callback: not brought back to life.
                if (tween.status == Status::Complete) Complete(tween);
                if (tween.status != Status::Start) return;
            }
            [[fallthrough]];
        case Status::Start:
            // The first run shows the from value exactly and counts no time; dt is added from the
            // next pass on.
            tween.status = Status::Update;
            if (tween.onUpdate) {
                const Callable<void(float)> onUpdate = tween.onUpdate;
                onUpdate(tween.from);
            }
            return;
        case Status::Update: {
            tween.tweenTime += dt;
            // A zero duration ends at once without dividing by zero; otherwise 0.5 s into a 2 s
            // tween gives 0.25, and an overshoot is held at 1.
            const float progress = tween.duration == 0.0f ? 1.0f : std::clamp(tween.tweenTime / tween.duration, 0.0f, 1.0f);
            if (tween.onUpdate) {
                const Callable<void(float)> onUpdate = tween.onUpdate;
                onUpdate(tween.ease ? tween.ease(tween.from, tween.to, progress) : Ease::Linear(tween.from, tween.to, progress));
            }
            if (tween.tweenTime >= tween.duration || tween.status == Status::Complete) Complete(tween);
            return;
        }
        case Status::Complete:
            Complete(tween);
            return;
        case Status::Die:
            return;
    }
}

void KTween::UpdateFrame() {
    State& s = S();
    if (s.queue.empty()) return;
    const float dt = std::min(engine::Time::deltaTime, MAX_FRAME_TIME);
    s.execQueue.clear();
    size_t empty = 0;
    for (auto& slot : s.queue) {
        if (!slot) {
            ++empty;
        } else if (slot->status == Status::New && slot->delay >= dt) {
            // With dt 0.02 a delay of 0.05 drops to 0.03, then 0.01, and the third pass runs the
            // tween. With dt 0 even a tween without delay waits.
            slot->delay -= dt;
        } else if (slot->status == Status::Die) {
            slot.reset();
            ++empty;
        } else {
            s.execQueue.push_back(slot.get());
        }
    }
    // Empty slots are swept out only once they make up half of the queue: 3 of 8 stay, 4 of 8 go.
    if (empty > 0 && empty * 2 >= s.queue.size()) std::erase_if(s.queue, [](const auto& slot) { return !slot; });
    // The due list is moved out: a callback may ask for new tweens (they wait for the next pass).
    std::vector<Info*> due;
    due.swap(s.execQueue);
    struct PassEnd {
        State& s;
        std::vector<Info*>& due;
        // Done in a destructor so it also happens when a callback throws; otherwise dispatching
        // would stay set and Clear would keep holding tweens back.
        ~PassEnd() {
            s.dispatching = false;
            s.cleared.clear();
            due.clear();
            s.execQueue.swap(due);  // keeps the buffer for the next pass
        }
    } end{s, due};
    s.dispatching = true;
    for (Info* tween : due) Run(*tween, dt);
}

// Includes emptied slots and dead tweens not yet swept, so it can exceed the number of live
// tweens.
std::size_t KTween::QueueLength() { return S().queue.size(); }

void KTween::Clear() {
    EnsureAttached();
    for (auto& slot : S().queue)
        if (slot) slot->status = Status::Die;
    if (S().dispatching) {
        // The running pass still walks these tweens: they die now and are freed when it ends.
        for (auto& slot : S().queue)
            if (slot) S().cleared.push_back(std::move(slot));
    }
    S().queue.clear();
    S().execQueue.clear();
    S().map.clear();
}

}  // namespace kit
