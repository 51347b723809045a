/*
 * Holds an Animator's playing state (parameter values and per-layer playback) and answers
 * questions about it; the controller asset itself is only read. The state is built lazily:
 * setters, queries and play requests go through EnsureBound, which rebuilds it when the controller
 * reference has changed and drops it when the reference is empty. Parameter setters write at once,
 * while Play and the CrossFade calls only leave a request on a layer for the next evaluation.
 * Parameters and layers are kept in the controller's order, so one index serves both sides.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

// ---- binding -------------------------------------------------------------------------------------

bool Animator::EnsureBound() const {
    AnimatorController* wanted = runtimeAnimatorController.get();
    // An unloaded controller reads as null here, so assigning another one binds afresh, while a
    // reference that is itself empty falls to the Unbind branch. When the wanted controller is
    // already playing, nothing is touched and the current state survives.
    AnimatorController* playing = isBound_ ? bound_.get() : nullptr;  // null once the asset is unloaded
    if (wanted && wanted != playing)
        Bind(wanted);
    else if (!wanted && (isBound_ || !layers_.empty()))
        Unbind();
    return isBound_;
}

// Starts from scratch: old parameter values, running transitions and waiting requests are all
// lost. The new epoch tells code that remembered the old one that its view of the layers is out of
// date.
void Animator::Bind(AnimatorController* controller) const {
    ++epoch_;
    // Must be set before the layer loop, because Enter reads state lengths through controller().
    bound_ = Ref<AnimatorController>(controller);
    isBound_ = true;
    parameters_.assign(controller->parameters.size(), {});
    for (size_t i = 0; i < controller->parameters.size(); ++i) {
        const AnimatorParameter& p = controller->parameters[i];
        parameters_[i] = {p.defaultFloat, p.defaultInt, p.defaultBool};
    }
    layers_.assign(controller->layers.size(), {});
    for (size_t i = 0; i < controller->layers.size(); ++i) {
        const AnimatorLayer& layer = controller->layers[i];
        layers_[i].weight = layer.defaultWeight;
        // Entered with hold set, so the default state shows time 0 in the first evaluation instead
        // of already having advanced.
        layers_[i].current = Enter(static_cast<int>(i), layer.defaultState, 0.0f, true);
    }
}

// Bumps the epoch like Bind does, so work begun on the dropped layers can notice that they are
// gone.
void Animator::Unbind() const {
    ++epoch_;
    bound_.Reset();
    isBound_ = false;
    parameters_.clear();
    layers_.clear();
}

// Unlike EnsureBound, this binds even when the same controller is already playing, which is what
// brings the defaults back.
void Animator::Rebind() {
    if (AnimatorController* wanted = runtimeAnimatorController.get())
        Bind(wanted);
    else
        Unbind();
}

void Animator::OnEnable() {
    AnimationSystem::Add(this);
    // State kept through a disable is found still bound and continues. Otherwise OnDisable has
    // dropped it and this binds to the defaults.
    EnsureBound();
}

void Animator::OnDisable() {
    AnimationSystem::Remove(this);
    // A setter or query called while disabled binds again, since EnsureBound doesn't look at the
    // enabled flag. OnEnable then keeps what was set in the meantime.
    if (!keepAnimatorStateOnDisable) Unbind();
}

void Animator::OnDestroy() { AnimationSystem::Remove(this); }

// ---- parameters ----------------------------------------------------------------------------------

void Animator::Warn(const std::string& message) const {
    Debug::LogWarning(message + " (Animator on '" + (gameObject() ? gameObject()->name : std::string("?")) + "')");
}

// Shared by all the getters and setters. The pointer leads into parameters_ and is good only until
// the next Bind or Unbind, so use it at once and don't store it. The type must match exactly: a
// trigger can't be set with SetBool, although both are stored in `b`.
Animator::ParameterValue* Animator::FindParameter(std::string_view name, AnimatorParameterType type,
                                                  const char* operation) const {
    if (!EnsureBound()) {
        Warn(std::string("Animator.") + operation + ": Animator is not playing an AnimatorController");
        return nullptr;
    }
    const int index = controller()->FindParameter(name);
    if (index < 0) {
        Warn("Parameter '" + std::string(name) + "' does not exist.");
        return nullptr;
    }
    const AnimatorParameterType actual = controller()->parameters[index].type;
    if (actual != type) {
        Warn(std::string("Animator.") + operation + ": parameter '" + std::string(name) + "' is " +
             ParameterTypeWithArticle(actual) + ", not " + ParameterTypeWithArticle(type));
        return nullptr;
    }
    return &parameters_[index];
}

// The value is stored unchecked, even NaN; StateSpeed deals with such values when the parameter
// drives a speed.
void Animator::SetFloat(std::string_view name, float value) {
    if (ParameterValue* p = FindParameter(name, AnimatorParameterType::Float, "SetFloat")) p->f = value;
}
float Animator::GetFloat(std::string_view name) const {
    const ParameterValue* p = FindParameter(name, AnimatorParameterType::Float, "GetFloat");
    return p ? p->f : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (ParameterValue* p = FindParameter(name, AnimatorParameterType::Int, "SetInteger")) p->i = value;
}
int Animator::GetInteger(std::string_view name) const {
    const ParameterValue* p = FindParameter(name, AnimatorParameterType::Int, "GetInteger");
    return p ? p->i : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (ParameterValue* p = FindParameter(name, AnimatorParameterType::Bool, "SetBool")) p->b = value;
}
bool Animator::GetBool(std::string_view name) const {
    const ParameterValue* p = FindParameter(name, AnimatorParameterType::Bool, "GetBool");
    return p && p->b;
}
void Animator::SetTrigger(std::string_view name) {
    if (ParameterValue* p = FindParameter(name, AnimatorParameterType::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (ParameterValue* p = FindParameter(name, AnimatorParameterType::Trigger, "ResetTrigger")) p->b = false;
}

// ---- playing states by name ------------------------------------------------------------------------

bool Animator::ValidLayer(int layer, const char* operation) const {
    // Silent without a controller: the per-layer queries then just give their empty answers. Only
    // an index out of range is warned about.
    if (!EnsureBound()) return false;
    if (layer >= 0 && layer < static_cast<int>(layers_.size())) return true;
    Warn(std::string("Animator.") + operation + ": Invalid Layer Index '" + std::to_string(layer) + "'");
    return false;
}

// Resolves the name now but leaves the switch to the next evaluation, so the current state's info
// doesn't change within this call. A failed lookup leaves an earlier request in place.
void Animator::RequestState(std::string_view stateName, int layer, const Request& request, const char* operation) {
    if (!EnsureBound()) {
        Warn(std::string("Animator.") + operation + ": Animator is not playing an AnimatorController");
        return;
    }
    int state = -1;
    if (layer == -1) {
        // The loop stops at the first layer with a match and stores its index in `layer`. If
        // layers 1 and 2 both have the state, layer 1 gets the request.
        for (size_t i = 0; i < layers_.size() && state < 0; ++i) {
            state = controller()->layers[i].FindState(stateName);
            if (state >= 0) layer = static_cast<int>(i);
        }
    } else if (ValidLayer(layer, operation)) {
        state = controller()->layers[layer].FindState(stateName);
    } else {
        return;
    }
    if (state < 0) {
        Warn(std::string("Animator.") + operation + ": State '" + std::string(stateName) + "' could not be found");
        return;
    }
    // The last request before an evaluation wins.
    LayerPlayback& playback = layers_[layer];
    playback.hasRequest = true;
    playback.request = request;
    // Callers pass -1 as the state; the index found above replaces it, after the copy that would
    // overwrite it.
    playback.request.state = state;
}

namespace {
// Finite start times below 0 start at 0; kKeepTime passes through.
float StartTime(float normalizedTime) {
    // Has to come before the finite test, because kKeepTime is minus infinity and would otherwise
    // turn into 0.
    if (normalizedTime == Animator::kKeepTime) return normalizedTime;
    // Values above 1 are kept: 1.25 stays 1.25, while -0.5 and NaN become 0.
    return std::isfinite(normalizedTime) && normalizedTime > 0.0f ? normalizedTime : 0.0f;
}
// A negative, infinite or NaN duration becomes 0, which means an immediate switch.
float Duration(float duration) { return std::isfinite(duration) && duration > 0.0f ? duration : 0.0f; }
}  // namespace

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    // A play is a request with duration 0, so it shares its whole path with the cross-fades.
    RequestState(stateName, layer, Request{-1, StartTime(normalizedTime), 0.0f, true}, "Play");
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    // The last field, false, marks the duration as a fraction of the state's length.
    // CrossFadeInFixedTime passes true there; the start offset is normalized in both.
    RequestState(stateName, layer,
                 Request{-1, StartTime(normalizedTimeOffset), Duration(normalizedTransitionDuration), false},
                 "CrossFade");
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer,
                                    float normalizedTimeOffset) {
    RequestState(stateName, layer,
                 Request{-1, StartTime(normalizedTimeOffset), Duration(fixedTransitionDuration), true},
                 "CrossFadeInFixedTime");
}

// Converts normalized time to seconds of state time: 0.25 in a 2 s state gives 0.5. `state` must
// be a valid index in the layer, and kKeepTime must be resolved before this call, or the time
// would be minus infinity.
Animator::StatePlayback Animator::Enter(int layer, int state, float normalizedTime, bool hold) const {
    StatePlayback playback;
    playback.state = state;
    playback.time = static_cast<double>(normalizedTime) * controller()->layers[layer].states[state].length;
    playback.hold = hold;
    return playback;
}

// ---- queries -------------------------------------------------------------------------------------

float Animator::StateSpeed(const AnimatorState& state) const {
    // The result is never negative or non-finite. A speed of 2 with a parameter at 0.5 gives 1;
    // with the parameter at -1 it gives 0, so the state stands still rather than running
    // backwards. The animator's own `speed` is not part of it.
    float multiplier = 1.0f;
    if (state.speedParameter >= 0) multiplier = parameters_[state.speedParameter].f;
    const float result = state.speed * multiplier;
    return std::isfinite(result) && result > 0.0f ? result : 0.0f;
}

const AnimatorStateInfo& Animator::Info(int layer, const StatePlayback& playback, AnimatorStateInfo& info) const {
    if (playback.state < 0) {
        info.name.clear();
        info.fullPath.clear();
        // Taking the values from a default-constructed info keeps this empty answer equal to
        // kNoState.
        const AnimatorStateInfo none;
        info.shortNameHash = none.shortNameHash;
        info.fullPathHash = none.fullPathHash;
        info.normalizedTime = none.normalizedTime;
        info.length = none.length;
        info.speed = none.speed;
        info.loop = none.loop;
        return info;
    }
    const AnimatorState& state = controller()->layers[layer].states[playback.state];
    info.name = state.name;
    info.fullPath = state.fullPath;
    info.shortNameHash = state.shortNameHash;
    info.fullPathHash = state.fullPathHash;
    // Not wrapped: 3 s into a 2 s state reads 1.5, so the whole part counts completed cycles of a
    // loop.
    info.normalizedTime = static_cast<float>(playback.time / state.length);
    info.length = state.length;
    info.speed = StateSpeed(state);
    info.loop = state.loop;
    return info;
}

namespace {
// Lives as long as the program, so the reference returned for a bad layer or a missing controller
// stays valid.
const AnimatorStateInfo kNoState;
}  // namespace

const AnimatorStateInfo& Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!ValidLayer(layer, "GetCurrentAnimatorStateInfo")) return kNoState;
    // With an unchanged layer count this moves nothing, and references handed out for other layers
    // stay good. A controller with more layers may reallocate the list and invalidate them.
    currentInfo_.resize(layers_.size());
    return Info(layer, layers_[layer].current, currentInfo_[static_cast<size_t>(layer)]);
}

const AnimatorStateInfo& Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!ValidLayer(layer, "GetNextAnimatorStateInfo")) return kNoState;
    // A list apart from currentInfo_, so a caller can hold the current and the next state's info
    // together, as Describe does.
    nextInfo_.resize(layers_.size());
    return Info(layer, layers_[layer].next, nextInfo_[static_cast<size_t>(layer)]);
}

AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
    AnimatorTransitionInfo info;
    if (!ValidLayer(layer, "GetAnimatorTransitionInfo")) return info;
    const LayerPlayback& playback = layers_[layer];
    // Without a transition the default info is returned, and the division below is not reached.
    if (playback.next.state < 0) return info;
    info.duration = playback.transitionDuration;
    info.hasFixedDuration = playback.transitionFixed;
    info.anyState = playback.transitionAnyState;
    // Elapsed 0.1 of a duration of 0.4 gives 0.25. The clamp keeps an elapsed time past the end at
    // 1.
    info.normalizedTime =
        static_cast<float>(std::clamp(playback.transitionElapsed / playback.transitionDuration, 0.0, 1.0));
    return info;
}

bool Animator::IsInTransition(int layer) const {
    return ValidLayer(layer, "IsInTransition") && layers_[layer].next.state >= 0;
}

bool Animator::HasState(int layer, std::string_view stateName) const {
    return ValidLayer(layer, "HasState") && controller()->layers[layer].FindState(stateName) >= 0;
}

int Animator::layerCount() const { return EnsureBound() ? static_cast<int>(layers_.size()) : 0; }

std::string Animator::GetLayerName(int layer) const {
    return ValidLayer(layer, "GetLayerName") ? controller()->layers[layer].name : std::string();
}

// An unknown name gives -1 without a warning. Passing that on to Play means "search all layers",
// whereas the per-layer queries warn about it.
int Animator::GetLayerIndex(std::string_view layerName) const {
    return EnsureBound() ? controller()->FindLayer(layerName) : -1;
}

float Animator::GetLayerWeight(int layer) const {
    return ValidLayer(layer, "GetLayerWeight") ? layers_[layer].weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    // A plain clamp would let NaN through, so non-finite weights become 0 first; 1.5 becomes 1.
    if (ValidLayer(layer, "SetLayerWeight"))
        layers_[layer].weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

std::string Animator::Describe() const {
    if (!EnsureBound()) return "no controller";
    std::string text;
    char buffer[64];
    for (int i = 0; i < static_cast<int>(layers_.size()); ++i) {
        if (i > 0) text += "; ";
        const AnimatorStateInfo& current = GetCurrentAnimatorStateInfo(i);
        std::snprintf(buffer, sizeof buffer, " %.3f", current.normalizedTime);
        // The buffer must be appended before the transition part below, which writes into it
        // again.
        text += controller()->layers[i].name + ": " + current.name + buffer;
        if (layers_[i].next.state >= 0) {
            const AnimatorStateInfo& next = GetNextAnimatorStateInfo(i);
            std::snprintf(buffer, sizeof buffer, " %.3f (%.0f%%)", next.normalizedTime,
                          GetAnimatorTransitionInfo(i).normalizedTime * 100.0f);
            text += " -> " + next.name + buffer;
        }
    }
    return text;
}

}  // namespace engine
