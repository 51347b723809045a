#pragma once
// What every kind of tween shares: its target, clock, ease and completion. A kind only says how the
// target looks at a point of the tween. Internal to the tween library.
#include <functional>
#include <memory>

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"

namespace engine {

class TweenCore {
public:
    TweenCore(Transform* target, float duration);
    virtual ~TweenCore() = default;

    // Places the target at `progress` of the time (0..1) with `eased` = the ease at that progress.
    virtual void Apply(Transform& target, float progress, float eased) = 0;

    // Advances by dt seconds; completes when the time is up.
    void Advance(float dt);
    void Complete();
    // Ends without landing and without the callback.
    void Stop() { active = false; }
    bool TargetAlive() const { return target.get() != nullptr; }

    Ref<Transform> target;
    double duration;
    double elapsed = 0.0;
    Ease ease = Ease::OutQuad;
    std::function<void()> onComplete;
    bool active = true;
    bool paused = false;
    int startFrame;  // made in this frame: first advanced in the next one
};

// The frame pass that advances every tween; registered with the frame loop the first time it is needed.
namespace tween_runner {
void Add(std::shared_ptr<TweenCore> core);
void EnsureRegistered();
int ActiveCount();
}  // namespace tween_runner

}  // namespace engine
