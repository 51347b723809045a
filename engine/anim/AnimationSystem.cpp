/*
 * Keeps the lists of enabled Animators and Animations and evaluates them from one frame loop
 * callback. The first Add registers Step; Add and Remove edit the lists, and Step walks copies of
 * them, so components may come and go during an evaluation.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"

namespace engine {

namespace {

// Late in the phase: navigation agents, registered at the default order, move first.
constexpr int kAnimationOrder = 100;

struct Lists {
    std::vector<Ref<Animator>> animators;
    std::vector<Ref<Animation>> animations;
    bool registered = false;
};
Lists& L() {
    static Lists lists;
    return lists;
}

void EnsureRegistered() {
    Lists& lists = L();
    if (lists.registered) return;
    lists.registered = true;
    FrameLoop::Get().Register(FramePhase::AfterUpdate, "animation", &AnimationSystem::Step, kAnimationOrder);
}

template <class T>
void AddTo(std::vector<Ref<T>>& list, T* item) {
    EnsureRegistered();
    // A component already listed keeps its place, so adding it twice does not evaluate it twice a
    // frame.
    for (auto& ref : list)
        if (ref.get() == item) return;
    list.emplace_back(item);
}

template <class T>
void RemoveFrom(std::vector<Ref<T>>& list, T* item) {
    // Also drops handles whose target is gone.
    std::erase_if(list, [item](const Ref<T>& ref) { return ref.get() == nullptr || ref.get() == item; });
}

template <class T>
void StepAll(const std::vector<Ref<T>>& list, float deltaTime) {
    // A snapshot: evaluation may enable or disable others (events, their receivers). Its storage is kept
    // for the next frame.
    static std::vector<Ref<T>> spare;
    // Taking the storage out leaves `spare` empty, so a nested call would work on a vector of its
    // own. Each T has a separate `spare`.
    std::vector<Ref<T>> snapshot = std::move(spare);
    snapshot.assign(list.begin(), list.end());
    for (const Ref<T>& ref : snapshot) {
        T* item = ref.get();
        // Checked at the item's turn, as an earlier one may have destroyed or disabled it. An item
        // added to the same list during the walk waits for the next Step.
        if (item && item->isActiveAndEnabled()) item->Evaluate(deltaTime);
    }
    spare = std::move(snapshot);
}

}  // namespace

void AnimationSystem::Add(Animator* animator) { AddTo(L().animators, animator); }
void AnimationSystem::Remove(Animator* animator) { RemoveFrom(L().animators, animator); }
void AnimationSystem::Add(Animation* animation) { AddTo(L().animations, animation); }
void AnimationSystem::Remove(Animation* animation) { RemoveFrom(L().animations, animation); }

void AnimationSystem::Step() {
    StepAll(L().animators, Time::deltaTime);
    StepAll(L().animations, Time::deltaTime);
}

size_t AnimationSystem::animatorCount() { return L().animators.size(); }
size_t AnimationSystem::animationCount() { return L().animations.size(); }

}  // namespace engine
