#pragma once
// Tweens: timed motions of a transform, advanced once per frame on the scaled clock.
//
// They advance in the frame loop's AfterUpdate phase (after Update and the routines), starting with
// the frame after the one they were made in, so a tween of duration D made in one frame has finished
// D seconds of frames later. A tween ends by completing (it lands on its end value, then OnComplete
// runs), by Kill, or quietly when its target transform is destroyed. A finished tween's handle reads
// inactive, and every call on it does nothing.
#include <functional>
#include <memory>

#include "engine/core/Vector3.h"
#include "engine/tween/Ease.h"

namespace engine {

class Transform;
class TweenCore;

class Tween {
public:
    // An empty handle: inactive, and calls on it do nothing.
    Tween() = default;

    // Moves the target's world position, from where it stands now, to endValue in `numJumps` hops:
    // the straight-line motion is eased over the whole duration, and each hop adds a parabola on top
    // of it that peaks jumpPower above the line halfway through the hop. With snapping every
    // coordinate is rounded to a whole unit. Bad arguments (no target, numJumps < 1, a negative or
    // non-finite duration or value) are logged as an error and give an empty handle.
    static Tween Jump(Transform* target, const Vector3& endValue, float jumpPower, int numJumps, float duration,
                      bool snapping = false);

    // The default ease is OutQuad.
    Tween& SetEase(Ease ease);
    Tween& OnComplete(std::function<void()> callback);

    // Ends the tween. Without `complete` the target stays where it is and OnComplete does not run;
    // with it the target jumps to the end value and OnComplete runs.
    void Kill(bool complete = false);
    void Pause();
    void Play();

    // Not yet completed, killed, or stopped by the loss of its target.
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    // Seconds of scaled time run so far, and the full duration.
    float Elapsed() const;
    float Duration() const;

    // Tweens that are still active, across the whole program.
    static int ActiveCount();

private:
    explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}
    std::shared_ptr<TweenCore> core_;
};

}  // namespace engine
