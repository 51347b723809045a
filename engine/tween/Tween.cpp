/*
 * Gives game code a handle on a shared tween core. Jump checks its arguments, builds the core and
 * hands it to the runner, which advances it while the handle steers it through its flags. Runner
 * and handle both own the core, so its times can still be read after the runner drops it.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/tween/JumpTween.h"
#include "engine/tween/TweenCore.h"

namespace engine {

namespace {
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Null when the arguments are fine, else what is wrong with them.
const char* JumpArgumentError(Transform* target, const Vector3& endValue, float jumpPower, int numJumps,
                              float duration) {
    // Has to pass before a JumpTween is built, because that constructor reads the target's
    // position.
    if (!target || !target->IsAlive()) return "no target transform (null or destroyed)";
    if (!Finite(endValue)) return "the end position is not a finite vector";
    if (!std::isfinite(jumpPower)) return "the jump power is not a finite number";
    if (numJumps < 1) return "the number of jumps must be at least 1";
    // Zero is accepted: the first advance finds the time already up and completes before anything
    // is divided by the duration.
    if (!std::isfinite(duration) || duration < 0.0f) return "the duration must be a finite number of seconds >= 0";
    return nullptr;
}
}  // namespace

Tween Tween::Jump(Transform* target, const Vector3& endValue, float jumpPower, int numJumps, float duration,
                  bool snapping) {
    if (const char* error = JumpArgumentError(target, endValue, jumpPower, numJumps, duration)) {
        Debug::LogError(std::string("Tween::Jump: ") + error + " (numJumps " + std::to_string(numJumps) +
                        ", duration " + std::to_string(duration) + ")");
        return Tween();
    }
    auto core = std::make_shared<JumpTween>(target, endValue, jumpPower, numJumps, duration, snapping);
    tween_runner::Add(core);
    return Tween(std::move(core));
}

Tween& Tween::SetEase(Ease ease) {
    if (core_) core_->ease = ease;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    // An ended tween will not call back, so a callback stored now would only keep its captures
    // alive.
    if (core_ && core_->active) core_->onComplete = std::move(callback);
    return *this;
}

void Tween::Kill(bool complete) {
    // Completion clears the active flag before the callback runs, so a Kill from inside OnComplete
    // stops here.
    if (!core_ || !core_->active) return;
    if (complete)
        core_->Complete();
    else
        core_->Stop();
}

void Tween::Pause() {
    // Only the advance is skipped; a paused tween whose target is destroyed is still dropped by
    // the next pass.
    if (core_) core_->paused = true;
}

void Tween::Play() {
    if (core_) core_->paused = false;
}

// The target is tested too, since a destroyed one clears the flag only when the next pass runs.
bool Tween::IsActive() const { return core_ && core_->active && core_->TargetAlive(); }
bool Tween::IsPlaying() const { return IsActive() && !core_->paused; }
float Tween::Elapsed() const { return core_ ? static_cast<float>(core_->elapsed) : 0.0f; }
float Tween::Duration() const { return core_ ? static_cast<float>(core_->duration) : 0.0f; }

int Tween::ActiveCount() { return tween_runner::ActiveCount(); }

}  // namespace engine
