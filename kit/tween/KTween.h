#pragma once
// Value tweens: one float from a start to an end value over a duration, handed to a callback once per
// frame, with optional delay, easing, start and completion callbacks. A tween is registered under an id,
// by default its update callback, so asking again with the same callback reuses the running tween:
//
//   auto tween = KTween::Update(Callable<void(float)>(this, &Gauge::SetFill), 0.5f, 0.0f, 1.0f);
//   tween->delay = 0.2f;
//   tween->onComplete = Callable<void()>(this, &Gauge::Done);
//
// One pass per frame, attached to KSystem::onUpdate. Callbacks are not guarded: an error ends that
// frame's pass (KSystem logs it) and the remaining tweens go on in the next frame.
#include <memory>
#include <vector>

#include "kit/update/Callable.h"
#include "kit/update/KId.h"

namespace kit {

class KTween {
public:
    enum class Status { New = 0, Start = 1, Update = 2, Complete = 3, Die = 4 };

    struct Ease {
        // from + (to - from) * progress, not clamped.
        static float Linear(float from, float to, float progress) { return from + (to - from) * progress; }
    };

    struct Info {
        float delay = 0.0f;
        float duration = 0.3f;
        float from = 0.0f;
        float to = 1.0f;
        Callable<float(float from, float to, float progress)> ease;  // none: Linear, set on start
        Callable<void()> onStart;
        Callable<void(float)> onUpdate;
        Callable<void()> onComplete;
        float tweenTime = 0.0f;
        KId id;
        Status status = Status::New;
    };

    // Gets or creates the tween whose id is onUpdate and sets its callback, duration and values. A tween
    // already running keeps its time and status. Null (with a warning) for an absent callback.
    static std::shared_ptr<Info> Update(const Callable<void(float)>& onUpdate, float duration = 0.3f,
                                        float from = 0.0f, float to = 1.0f);
    // The tween under id; when none and autoNew, a new one (status New, at the end of the queue).
    static std::shared_ptr<Info> Get(const KId& id, bool autoNew = true);
    // Unregisters and marks Die: skipped and swept in the next pass, without onComplete.
    static void Kill(const KId& id);

    // One pass (KSystem calls it every frame); the frame time counts up to 0.05 s.
    static void UpdateFrame();

    static std::size_t QueueLength();
    // Forgets every tween; for hosts and tests starting over.
    static void Clear();

    static constexpr float MAX_FRAME_TIME = 0.05f;

private:
    static void EnsureAttached();
    static void Run(Info& tween, float dt);
    static void Complete(Info& tween);
};

}  // namespace kit
