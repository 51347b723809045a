#pragma once
// Plays an AnimatorController on a scene object: parameters, states, transitions, normalized time,
// animation events and root motion.
//
// When things happen. Animators advance once a frame after Update and the routines
// (FramePhase::AfterUpdate), by Time::deltaTime * speed * the state's speed. One evaluation:
//   1. a Play or CrossFade asked for since the last evaluation is applied: the state it enters shows
//      its start time (0 unless given) after this evaluation and advances from the next one on;
//   2. each playing state advances; events whose time was passed fire, in order; root motion moves
//      the object; a transition whose duration is over hands over to its destination;
//   3. transitions are checked: Any State ones first (also while a transition runs), then the current
//      state's own (only when no transition runs), each list in file order; the first that holds is
//      taken and consumes the triggers it tests. A transition of duration 0 switches at once; the
//      state entered shows its offset after this evaluation.
// So a SetTrigger or Play made in Update is visible through GetCurrentAnimatorStateInfo after the
// same frame's evaluation, with normalizedTime 0; after n more frames it reads n * dt / length.
//
// Exit times: in a looping state an exit time below 1 is reached each cycle, at the moment the
// cycle passes it; otherwise it is reached once normalizedTime >= exitTime and stays reached.
// Events fire once per cycle of a looping state, once in all for a non-looping one, and from both
// states while a transition runs; an event at the start time of a state fires on its first advance.
// Layers other than the first fire events only while their weight is above 0. Events go to the
// components of the animator's own object (see AnimationEvents.h); a receiver that disables or
// destroys the animator ends the evaluation there.
//
// Root motion comes from the first layer only: with applyRootMotion on, a state marked rootMotion
// moves the object by its rootVelocity (turned by the object's rotation) times its advance, blended
// by weight during a transition.
//
// Binding: the animator takes its controller's default states and parameter defaults when it is
// enabled (or its controller is first set or changed). Disabling it (or deactivating its object)
// forgets all of that, so a pooled object starts over, unless keepAnimatorStateOnDisable is set.
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorStateInfo.h"
#include "engine/scene/Component.h"

namespace engine {

class Animator final : public Component {
    ENGINE_TYPE(Animator)
public:
    // Play/CrossFade with this time keep the state's time when the layer already plays that state.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    // Scene-set.
    Ref<AnimatorController> runtimeAnimatorController;
    bool applyRootMotion = false;
    bool keepAnimatorStateOnDisable = false;

    // Playback speed of every layer; a negative value counts as 0.
    float speed = 1.0f;

    // Parameters. An unknown name or a parameter of another type logs a warning and changes nothing;
    // the getters then answer 0 / false.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    // A trigger stays set until a transition testing it is taken, or until reset.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Layer -1: the first layer that has the state. `stateName` is a short name or "<layer>.<state>".
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0.0f);
    // The duration is a fraction of the current state's length; 0 switches at once.
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = 0.0f);
    void CrossFadeInFixedTime(std::string_view stateName, float fixedTransitionDuration, int layer = -1,
                              float normalizedTimeOffset = 0.0f);

    // The state a layer plays (the source while a transition runs); empty without a controller.
    // The answer is kept by the animator and refreshed by the next call for the same layer: read
    // every frame, it allocates nothing once its names have been stored.
    const AnimatorStateInfo& GetCurrentAnimatorStateInfo(int layer) const;
    // The destination of the running transition; empty when none runs. Kept as above.
    const AnimatorStateInfo& GetNextAnimatorStateInfo(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, std::string_view stateName) const;

    int layerCount() const;
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view layerName) const;  // -1 when there is none
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);  // limited to [0, 1]

    // Back to the default states and the parameter defaults.
    void Rebind();
    // One evaluation, as the frame loop runs it with Time::deltaTime.
    void Evaluate(float deltaTime);
    // "Base Layer: Idle 0.420" per layer ("; " between layers), with " -> Next 0.100 (35%)" while a
    // transition runs; for the snapshot's object dump.
    std::string Describe() const;

    void Fields(FieldVisitor& v) override {
        Component::Fields(v);
        v("runtimeAnimatorController", runtimeAnimatorController);
        v("applyRootMotion", applyRootMotion);
        v("keepAnimatorStateOnDisable", keepAnimatorStateOnDisable);
    }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct ParameterValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;  // bools and triggers
    };
    struct StatePlayback {
        int state = -1;
        double time = 0.0;         // seconds of state time since normalized time 0
        double windowStart = 0.0;  // time before the last advance
        bool advanced = false;     // advanced in the evaluation under way
        bool windowInclusive = false;
        bool atEntry = true;  // not advanced since it was entered
        bool hold = false;    // entered between evaluations: shows its start time once
    };
    struct Request {
        int state = -1;
        float normalizedTime = 0.0f;
        float duration = 0.0f;  // 0: switch at once
        bool fixedDuration = true;
    };
    struct LayerPlayback {
        StatePlayback current;
        StatePlayback next;  // next.state >= 0 while a transition runs
        double transitionElapsed = 0.0;
        float transitionDuration = 0.0f;
        bool transitionFixed = true;
        bool transitionAnyState = false;
        float weight = 1.0f;
        bool hasRequest = false;
        Request request;
    };

    // Binds to the controller when it was set or changed; false without one.
    bool EnsureBound() const;
    void Bind(AnimatorController* controller) const;
    void Unbind() const;
    const AnimatorController* controller() const { return bound_.get(); }

    ParameterValue* FindParameter(std::string_view name, AnimatorParameterType type, const char* operation) const;
    void Warn(const std::string& message) const;
    bool ValidLayer(int layer, const char* operation) const;
    void RequestState(std::string_view stateName, int layer, const Request& request, const char* operation);

    float StateSpeed(const AnimatorState& state) const;
    // Fills `info` in place, so that its strings keep their storage.
    const AnimatorStateInfo& Info(int layer, const StatePlayback& playback, AnimatorStateInfo& info) const;
    StatePlayback Enter(int layer, int state, float normalizedTime, bool hold) const;

    // Evaluation steps (AnimatorEvaluate.cpp).
    void ApplyRequest(int layer);
    double AdvanceState(StatePlayback& playback, const AnimatorState& state, double step);
    bool Advance(int layer, double step, unsigned epoch);
    bool FireEvents(const StatePlayback& playback, const AnimatorState& state, unsigned epoch);
    bool StillRunning(unsigned epoch) const;
    void ApplyRootMotion(const LayerPlayback& playback, double currentDelta, double nextDelta);
    void CheckTransitions(int layer);
    bool ConditionsHold(const AnimatorTransition& transition) const;
    bool ExitTimeReached(const StatePlayback& playback, const AnimatorState& state, float exitTime) const;
    void TakeTransition(int layer, const AnimatorTransition& transition, bool fromAnyState);

    // The playing state is a cache of the controller: const queries may bind.
    mutable Ref<AnimatorController> bound_;
    mutable bool isBound_ = false;
    mutable unsigned epoch_ = 0;  // changes whenever the playing state is rebuilt or dropped
    mutable std::vector<ParameterValue> parameters_;
    mutable std::vector<LayerPlayback> layers_;
    // The answers of the state queries, one pair per layer (see GetCurrentAnimatorStateInfo).
    mutable std::vector<AnimatorStateInfo> currentInfo_, nextInfo_;
};

}  // namespace engine
