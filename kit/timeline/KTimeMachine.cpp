#include "kit/timeline/KTimeMachine.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "kit/update/Guard.h"
#include "kit/update/KUpdate.h"

namespace kit {

void KTimeMachine::TimeNodeAction::Trigger() {
    if (!action) return;
    if (auto error = TryRun(action)) engine::Debug::LogWarning(*error);
}

KTimeMachine::~KTimeMachine() { Pause(); }

void KTimeMachine::Play() {
    if (isPlaying_) return;
    isPlaying_ = true;
    KUpdate::OnUpdate(Callable<void()>(this, &KTimeMachine::OnTimeUpdate), 0, false, 0);
}

void KTimeMachine::Pause() {
    if (!isPlaying_) return;
    KUpdate::RemoveUpdate(Callable<void()>(this, &KTimeMachine::OnTimeUpdate));
    isPlaying_ = false;
}

void KTimeMachine::Stop() {
    Pause();
    ++moves_;
    currentTime_ = 0.0f;
    checkingIndex_ = 0;
}

void KTimeMachine::StopAndClear() {
    Pause();
    ++moves_;
    currentTime_ = 0.0f;
    checkingIndex_ = 0;
    dirty_ = false;
    listNotes_.clear();
}

void KTimeMachine::Add(float time, Callable<void()> action) {
    Add(std::make_shared<TimeNodeAction>(time, std::move(action)));
}

void KTimeMachine::Add(std::shared_ptr<TimeNode> node) {
    if (!node) return;
    if (isPlaying_ && node->triggerTime <= currentTime_)
        engine::Debug::LogWarning("Adding a node into the past (triggerTime < _currentTime) - it might never be triggered!");
    listNotes_.push_back(std::move(node));
    dirty_ = true;
}

void KTimeMachine::Sort() {
    dirty_ = false;
    // Stable, so nodes of equal times keep the order they were added in (the order is not promised).
    std::stable_sort(listNotes_.begin(), listNotes_.end(),
                     [](const auto& a, const auto& b) { return a->triggerTime < b->triggerTime; });
}

void KTimeMachine::OnTimeUpdate() {
    if (dirty_) Sort();
    currentTime_ += engine::Time::deltaTime;
    while (checkingIndex_ < listNotes_.size() && listNotes_[checkingIndex_]->triggerTime <= currentTime_) {
        // Held here: the node's action may clear the machine.
        const std::shared_ptr<TimeNode> node = listNotes_[checkingIndex_];
        const unsigned movesBefore = moves_;
        // A node type of the caller's own may throw too; it must not take the machine off the frame update.
        if (auto error = TryRun([&node] { node->Trigger(); })) engine::Debug::LogWarning(*error);
        // Stopped or sought by the node itself: clock and cursor stay where that put them, and the step
        // ends (moving the cursor on would skip a node of the replay; going on would refire passed ones).
        if (moves_ != movesBefore) return;
        ++checkingIndex_;
    }
}

void KTimeMachine::Seek(float time) {
    if (dirty_) Sort();
    ++moves_;
    currentTime_ = time;
    checkingIndex_ = static_cast<std::size_t>(
        std::upper_bound(listNotes_.begin(), listNotes_.end(), time,
                         [](float t, const auto& node) { return t < node->triggerTime; }) -
        listNotes_.begin());
}

}  // namespace kit
