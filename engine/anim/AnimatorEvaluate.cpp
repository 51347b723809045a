// One evaluation of an Animator: requests, advancing, events, root motion, transitions.
#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationEvents.h"
#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// A huge step over a short looping state fires at most this many cycles of its events.
constexpr double kMaxEventCycles = 100.0;

// The low end is normally open, so that an event on the border of two advances fires once: with
// windows 0.2 to 0.5 and 0.5 to 0.8, an event at 0.5 belongs to the first. The inclusive form
// serves the first advance after entry, where no earlier window has covered the start time.
bool InWindow(double x, double low, double high, bool inclusive) {
    return (inclusive ? x >= low : x > low) && x <= high;
}
}  // namespace

void Animator::Evaluate(float deltaTime) {
    if (!EnsureBound()) return;
    // A NaN or infinite speed counts as 0 too, so a bad value freezes the layers instead of
    // spoiling their times. Requests and transitions are still handled with a step of 0.
    const float playbackSpeed = std::isfinite(speed) && speed > 0.0f ? speed : 0.0f;
    const double step = deltaTime > 0.0f ? static_cast<double>(deltaTime) * playbackSpeed : 0.0;
    // Taken after EnsureBound, because binding changes the epoch; taken earlier, a first
    // evaluation would look as if a receiver had rebound the animator.
    const unsigned epoch = epoch_;
    for (int layer = 0; layer < static_cast<int>(layers_.size()); ++layer) {
        ApplyRequest(layer);
        // An event receiver may disable, destroy or rebind this animator: then this evaluation ends.
        if (!Advance(layer, step, epoch)) return;
        CheckTransitions(layer);
    }
}

// The epoch catches a rebuild that leaves the animator alive and enabled, such as a Rebind from a
// receiver, which the other two tests would miss.
bool Animator::StillRunning(unsigned epoch) const { return epoch == epoch_ && IsAlive() && isActiveAndEnabled(); }

void Animator::ApplyRequest(int layer) {
    LayerPlayback& playback = layers_[layer];
    if (!playback.hasRequest) return;
    playback.hasRequest = false;
    const Request request = playback.request;
    // The marker is minus infinity, so it is replaced by 0 before Enter could take it for a real
    // time.
    const bool keepTime = request.normalizedTime == kKeepTime;
    const float start = keepTime ? 0.0f : request.normalizedTime;
    if (request.duration <= 0.0f) {
        if (keepTime && playback.current.state == request.state && playback.next.state < 0) return;
        // Entered with hold set, because Advance follows in the same evaluation and would
        // otherwise move the state past its start time before anyone could read it.
        playback.current = Enter(layer, request.state, start, true);
        playback.next = {};
        return;
    }
    if (keepTime && playback.next.state < 0 && playback.current.state == request.state) return;
    // A fade asked for during a fade starts from what was being faded to.
    if (playback.next.state >= 0) playback.current = playback.next;
    playback.next = Enter(layer, request.state, start, true);
    playback.transitionElapsed = 0.0;
    playback.transitionDuration = request.duration;
    playback.transitionFixed = request.fixedDuration;
    playback.transitionAnyState = false;
}

// Moves one state on and returns the seconds of state time it gained, 0 when it stood still. The
// window from windowStart to time is what FireEvents and ExitTimeReached test afterwards.
double Animator::AdvanceState(StatePlayback& playback, const AnimatorState& state, double step) {
    playback.advanced = false;
    if (playback.state < 0) return 0.0;
    if (playback.hold) {
        playback.hold = false;
        return 0.0;
    }
    const double delta = step * StateSpeed(state);
    // Leaving here keeps atEntry set, so a state entered while the speed is 0 still gets its
    // inclusive window on its first real advance.
    if (delta <= 0.0) return 0.0;
    playback.windowStart = playback.time;
    playback.windowInclusive = playback.atEntry;
    playback.atEntry = false;
    playback.time += delta;
    playback.advanced = true;
    return delta;
}

bool Animator::Advance(int layer, double step, unsigned epoch) {
    const AnimatorLayer& definition = controller()->layers[layer];
    LayerPlayback& playback = layers_[layer];
    const AnimatorState& current = definition.states[playback.current.state];
    const double currentDelta = AdvanceState(playback.current, current, step);
    double nextDelta = 0.0;
    if (playback.next.state >= 0) {
        // A fade of fixed duration adds the step, which includes the animator's speed but not the
        // state's. Otherwise it adds source cycles: with a source of 2 seconds and a duration of
        // 0.25, a source advance of 0.1 adds 0.05, so five such advances end the fade.
        nextDelta = AdvanceState(playback.next, definition.states[playback.next.state], step);
        // The fade runs while its destination plays; a fraction-of-source fade counts source cycles.
        if (playback.next.advanced)
            playback.transitionElapsed += playback.transitionFixed ? step : currentDelta / current.length;
    }
    // Done before events and before the handover: receivers see the object already moved, and both
    // states still count in the blend.
    if (layer == 0 && applyRootMotion) ApplyRootMotion(playback, currentDelta, nextDelta);

    if (layer == 0 || playback.weight > 0.0f) {
        // Copies: a receiver may change the layer's playback (it cannot change the controller's data,
        // and a rebind ends this evaluation before these are used again).
        const StatePlayback currentPlayback = playback.current;
        const StatePlayback nextPlayback = playback.next;
        if (!FireEvents(currentPlayback, current, epoch)) return false;
        if (nextPlayback.state >= 0 && !FireEvents(nextPlayback, definition.states[nextPlayback.state], epoch))
            return false;
    }

    LayerPlayback& after = layers_[layer];
    // The destination keeps its time and window when it becomes current, so CheckTransitions can
    // test its exit times against this same advance.
    if (after.next.state >= 0 && after.transitionElapsed >= after.transitionDuration) {
        after.current = after.next;
        after.next = {};
    }
    return true;
}

bool Animator::FireEvents(const StatePlayback& playback, const AnimatorState& state, unsigned epoch) {
    if (!playback.advanced || state.events.empty()) return true;
    // The window in cycles. For a length of 2 seconds and a time going from 1.8 to 2.4 it is 0.9
    // to 1.2: in a loop, an event at 0.95 fires in cycle 0 and one at 0.1 fires in cycle 1, as
    // 1.1.
    const double low = playback.windowStart / state.length;
    const double high = playback.time / state.length;
    double firstCycle = 0.0;
    double lastCycle = 0.0;
    // A non-looping state stays at cycle 0, so its events cannot fire again once its time has
    // grown past them. When a loop exceeds the limit, the oldest cycles are dropped.
    if (state.loop) {
        lastCycle = std::floor(high);
        firstCycle = std::max(std::floor(low), lastCycle - kMaxEventCycles);
    }
    for (double cycle = firstCycle; cycle <= lastCycle; cycle += 1.0) {
        for (const AnimatorEvent& event : state.events) {
            if (!InWindow(cycle + event.time, low, high, playback.windowInclusive)) continue;
            SendAnimationEvent(*gameObject(), event, state.name);
            if (!StillRunning(epoch)) return false;
        }
    }
    return true;
}

void Animator::ApplyRootMotion(const LayerPlayback& playback, double currentDelta, double nextDelta) {
    const AnimatorLayer& definition = controller()->layers[0];
    const AnimatorState& current = definition.states[playback.current.state];
    // The destination's share of the motion. With a duration of 0.5 and 0.1 elapsed it is 0.2, so
    // the source gives 80% of its advance. The clamp covers a last step that overshoots the
    // duration.
    double nextWeight = 0.0;
    if (playback.next.state >= 0 && playback.transitionDuration > 0.0f)
        nextWeight = std::clamp(playback.transitionElapsed / playback.transitionDuration, 0.0, 1.0);
    Vector3 displacement;
    if (current.rootMotion)
        displacement = displacement + current.rootVelocity * static_cast<float>(currentDelta * (1.0 - nextWeight));
    if (playback.next.state >= 0) {
        const AnimatorState& next = definition.states[playback.next.state];
        if (next.rootMotion)
            displacement = displacement + next.rootVelocity * static_cast<float>(nextDelta * nextWeight);
    }
    if (displacement.x == 0.0f && displacement.y == 0.0f && displacement.z == 0.0f) return;
    Transform* body = transform();
    body->SetPosition(body->position() + body->rotation() * displacement);
}

// All conditions must hold, and an empty list holds, which lets a transition depend on its exit
// time alone. Triggers are only read here; TakeTransition clears them.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const {
    for (const AnimatorCondition& condition : transition.conditions) {
        const ParameterValue& value = parameters_[condition.parameter];
        bool holds = false;
        switch (controller()->parameters[condition.parameter].type) {
            case AnimatorParameterType::Float:
                holds = condition.mode == AnimatorConditionMode::Greater ? value.f > condition.threshold
                                                                         : value.f < condition.threshold;
                break;
            case AnimatorParameterType::Int: {
                // Compared as double, which holds every 32-bit int exactly. As float, 16777217
                // would round to 16777216 and count as equal to it.
                const double threshold = condition.threshold;
                switch (condition.mode) {
                    case AnimatorConditionMode::Greater: holds = value.i > threshold; break;
                    case AnimatorConditionMode::Less: holds = value.i < threshold; break;
                    case AnimatorConditionMode::Equals: holds = value.i == threshold; break;
                    case AnimatorConditionMode::NotEquals: holds = value.i != threshold; break;
                    default: break;
                }
                break;
            }
            case AnimatorParameterType::Bool:
            case AnimatorParameterType::Trigger:
                holds = condition.mode == AnimatorConditionMode::IfNot ? !value.b : value.b;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

bool Animator::ExitTimeReached(const StatePlayback& playback, const AnimatorState& state, float exitTime) const {
    if (state.loop && exitTime < 1.0f) {
        // Reached when this evaluation's advance passed k + exitTime for some cycle k.
        if (!playback.advanced) return false;
        const double low = playback.windowStart / state.length;
        const double high = playback.time / state.length;
        // The first crossing at or after the window's start. For an exit time of 0.75, a start of
        // 0.7 gives 0.75 and a start of 0.8 gives 1.75.
        double crossing = std::max(0.0, std::ceil(low - exitTime)) + exitTime;
        // A crossing exactly at the open start belonged to the previous advance, so the next
        // cycle's one is tested.
        if (crossing == low && !playback.windowInclusive) crossing += 1.0;
        return crossing <= high;
    }
    return playback.time / state.length >= exitTime;
}

void Animator::CheckTransitions(int layer) {
    const AnimatorLayer& definition = controller()->layers[layer];
    const LayerPlayback& playback = layers_[layer];
    const bool inTransition = playback.next.state >= 0;
    // During a fade the destination counts as the state itself, so an Any State transition that
    // excludes itself does not restart the fade it began.
    const int self = inTransition ? playback.next.state : playback.current.state;
    for (const AnimatorTransition& transition : definition.anyStateTransitions) {
        if (!transition.canTransitionToSelf && transition.destination == self) continue;
        if (!ConditionsHold(transition)) continue;
        TakeTransition(layer, transition, true);
        return;
    }
    if (inTransition) return;
    const AnimatorState& current = definition.states[playback.current.state];
    for (const AnimatorTransition& transition : current.transitions) {
        if (transition.hasExitTime && !ExitTimeReached(playback.current, current, transition.exitTime)) continue;
        if (!ConditionsHold(transition)) continue;
        TakeTransition(layer, transition, false);
        return;
    }
}

void Animator::TakeTransition(int layer, const AnimatorTransition& transition, bool fromAnyState) {
    // Parameters are shared by the layers, which are evaluated in order, so a trigger consumed
    // here is already unset when later layers check theirs.
    for (const AnimatorCondition& condition : transition.conditions)
        if (controller()->parameters[condition.parameter].type == AnimatorParameterType::Trigger)
            parameters_[condition.parameter].b = false;
    LayerPlayback& playback = layers_[layer];
    // Interrupting a fade: what was being faded to is what plays now.
    if (playback.next.state >= 0) playback.current = playback.next;
    // No hold is needed: this layer has already advanced, so the offset shows now and the next
    // evaluation moves on from it.
    StatePlayback entered = Enter(layer, transition.destination, transition.offset, false);
    if (transition.duration <= 0.0f) {
        playback.current = entered;
        playback.next = {};
        return;
    }
    playback.next = entered;
    playback.transitionElapsed = 0.0;
    playback.transitionDuration = transition.duration;
    playback.transitionFixed = transition.hasFixedDuration;
    playback.transitionAnyState = fromAnyState;
}

}  // namespace engine
