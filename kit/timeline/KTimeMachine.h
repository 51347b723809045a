#pragma once
// A timeline: nodes with trigger times in seconds, played by a clock that advances with the scaled frame
// time while the machine plays (driven by KUpdate's per-frame queue). Each node fires once when the
// clock reaches it, in time order. Seek moves the clock without firing what it passes.
//
//   KTimeMachine machine;
//   machine.Add(0.5f, Callable<void()>(this, &Intro::ShowTitle));
//   machine.Add(1.0f, &PlaySound, std::string("whoosh"));   // arguments captured now
//   machine.Play();
//
// The cursor is an index into the sorted nodes and is not moved by a sort: a node added before the
// nodes already passed counts as passed, and can push a passed node back under the cursor, where it
// fires again. A node whose action stops, clears or seeks the machine ends that step: nothing more fires
// in it, and the machine carries on from where the action put it.
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "kit/update/Callable.h"

namespace kit {

class KTimeMachine {
public:
    class TimeNode {
    public:
        TimeNode() = default;
        explicit TimeNode(float time) : triggerTime(time) {}
        virtual ~TimeNode() = default;
        float triggerTime = 0.0f;
        // What firing does; nothing in the base.
        virtual void Trigger() {}
    };

    class TimeNodeAction : public TimeNode {
    public:
        TimeNodeAction(float time, Callable<void()> action) : TimeNode(time), action(std::move(action)) {}
        Callable<void()> action;
        // Calls the action; its error is logged as a warning and the timeline goes on.
        void Trigger() override;
    };

    KTimeMachine() = default;
    KTimeMachine(const KTimeMachine&) = delete;
    KTimeMachine& operator=(const KTimeMachine&) = delete;
    // Leaves the frame update: a machine never outlives its registration.
    ~KTimeMachine();

    float currentTime() const { return currentTime_; }
    bool isPlaying() const { return isPlaying_; }
    std::size_t nodeCount() const { return listNotes_.size(); }

    void Play();
    void Pause();
    // Pause, then back to the start; the nodes stay and fire again on the next Play.
    void Stop();
    // Pause, back to the start, and every node removed.
    void StopAndClear();

    void Add(float time, Callable<void()> action);
    // An action of one to five parameters with the values to call it with, captured now.
    template <class F, class... P>
        requires(sizeof...(P) >= 1 && sizeof...(P) <= 5)
    void Add(float time, F&& action, P&&... values) {
        auto callable = MakeCallable(std::forward<F>(action));
        Add(time, Callable<void()>([callable, captured = std::make_tuple(std::forward<P>(values)...)] {
                std::apply(callable, captured);
            }));
    }
    void Add(std::shared_ptr<TimeNode> node);

    // Moves the clock without firing: nodes at or before `time` count as passed.
    void Seek(float time);

private:
    void Sort();
    void OnTimeUpdate();

    std::vector<std::shared_ptr<TimeNode>> listNotes_;
    bool dirty_ = false;
    bool isPlaying_ = false;
    float currentTime_ = 0.0f;
    std::size_t checkingIndex_ = 0;
    // Counts Stop, StopAndClear and Seek, so a step sees that a node's action moved the machine.
    unsigned moves_ = 0;
};

}  // namespace kit
