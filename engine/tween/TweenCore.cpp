#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"

namespace engine {

namespace {
// Float frame times summed over a tween's length land a hair short of its duration; this keeps a
// one-second tween of ten 0.1 s frames from needing an eleventh.
constexpr double kEndTolerance = 1e-6;

std::vector<std::shared_ptr<TweenCore>>& Tweens() {
    static std::vector<std::shared_ptr<TweenCore>> tweens;
    return tweens;
}

void AdvanceAll() {
    // A copy: callbacks may start or kill tweens while the pass runs.
    const auto tweens = Tweens();
    for (const auto& tween : tweens) {
        if (!tween->active) continue;
        if (!tween->TargetAlive()) {
            tween->Stop();
            continue;
        }
        if (tween->paused || tween->startFrame == Time::frameCount) continue;
        tween->Advance(Time::deltaTime);
    }
    std::erase_if(Tweens(), [](const std::shared_ptr<TweenCore>& t) { return !t->active || !t->TargetAlive(); });
}
}  // namespace

TweenCore::TweenCore(Transform* target_, float duration_)
    : target(target_), duration(duration_), startFrame(Time::frameCount) {}

void TweenCore::Advance(float dt) {
    elapsed += dt;
    if (elapsed + kEndTolerance >= duration) {
        Complete();
        return;
    }
    const float progress = static_cast<float>(elapsed / duration);
    Apply(*target.get(), progress, EvaluateEase(ease, progress));
}

void TweenCore::Complete() {
    if (!active) return;
    active = false;
    // A tween whose target is gone ends quietly: nothing to land, nobody to tell.
    Transform* t = target.get();
    if (!t) return;
    elapsed = duration;
    Apply(*t, 1.0f, 1.0f);
    if (!onComplete) return;
    auto callback = std::move(onComplete);
    try {
        callback();
    } catch (const std::exception& e) {
        Debug::LogException("Tween OnComplete: " + std::string(e.what()));
    }
}

namespace tween_runner {

void EnsureRegistered() {
    // The frame loop keeps its systems across ResetRuntime, so one registration serves the program.
    static const bool registered = [] {
        FrameLoop::Get().Register(FramePhase::AfterUpdate, "Tweens", AdvanceAll, 100);
        return true;
    }();
    (void)registered;
}

void Add(std::shared_ptr<TweenCore> core) {
    EnsureRegistered();
    Tweens().push_back(std::move(core));
}

int ActiveCount() {
    return static_cast<int>(std::count_if(Tweens().begin(), Tweens().end(), [](const std::shared_ptr<TweenCore>& t) {
        return t->active && t->TargetAlive();
    }));
}

}  // namespace tween_runner

}  // namespace engine
