#pragma once
// The legacy Animation component: named clips played one at a time, by name, with a wrap mode.
// A clip may key the object's local position and local scale (linear between keys); a clip without
// keys only keeps time. Clips advance in the same frame phase as Animators (see Animator.h): a clip
// started with Play shows its start after the next evaluation and advances from the one after, and
// a clip that plays Once stops by itself, rewound, in the evaluation that reaches its length.
#include <string>
#include <vector>

#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"

namespace engine {

// The values match the classic engine's (Clamp is Once); Default takes the component's wrap mode,
// and a component left at Default plays Once.
enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct AnimationKeyframe {
    float time = 0.0f;  // seconds
    Vector3 value;
    void Fields(FieldVisitor& v) {
        v("time", time);
        v("value", value);
    }
};

// A clip as the scene sets it on the component.
struct AnimationClip {
    std::string name;
    float length = 1.0f;  // seconds
    WrapMode wrapMode = WrapMode::Default;
    std::vector<AnimationKeyframe> localPosition;  // empty: not animated
    std::vector<AnimationKeyframe> localScale;
    void Fields(FieldVisitor& v) {
        v("name", name);
        v("length", length);
        v("wrapMode", wrapMode);
        v("localPosition", localPosition);
        v("localScale", localScale);
    }
};

// The playing state of one clip, as `animation["Pop"]` gives it.
class AnimationState {
public:
    std::string name;
    float length = 1.0f;  // seconds
    float time = 0.0f;    // seconds since the clip's start; grows past the length when it loops
    float speed = 1.0f;
    WrapMode wrapMode = WrapMode::Default;
    bool enabled = false;  // playing
    float weight = 1.0f;

    float normalizedTime() const { return length > 0.0f ? time / length : 0.0f; }
    void SetNormalizedTime(float value) { time = value * length; }

private:
    friend class Animation;
    bool hold_ = false;                            // started since the last evaluation
    std::vector<AnimationKeyframe> positionKeys_;  // sorted copies of the clip's keys
    std::vector<AnimationKeyframe> scaleKeys_;
};

class Animation final : public Component {
    ENGINE_TYPE(Animation)
public:
    // Scene-set. The clips are read when the component is first enabled; states follow later changes
    // of the list's names and lengths.
    std::string clip;  // name of the default clip, played by Play() and automatically
    std::vector<AnimationClip> clips;
    bool playAutomatically = true;
    WrapMode wrapMode = WrapMode::Default;

    // Plays the clip and stops the others. A clip already playing goes on from where it is; a stopped
    // one starts from its state's time (0 unless set). False, with a warning, for an unknown name.
    bool Play(const std::string& name);
    bool Play();
    // Stops and rewinds every clip, or one; the object keeps its last sampled pose.
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    // Applies the pose of the playing clips at their current time now.
    void Sample();

    bool isPlaying() const;
    bool IsPlaying(const std::string& name) const;
    // The state of a clip, or null. Valid until the clip list changes.
    AnimationState* operator[](const std::string& name);
    AnimationState* GetState(const std::string& name) { return (*this)[name]; }
    int GetClipCount() const { return static_cast<int>(clips.size()); }

    // One evaluation, as the frame loop runs it with Time::deltaTime.
    void Evaluate(float deltaTime);
    // "playing 'Pop' 0.200/0.500 s" or "stopped"; for the snapshot's object dump.
    std::string Describe() const;

    void Fields(FieldVisitor& v) override {
        Component::Fields(v);
        v("clip", clip);
        v("clips", clips);
        v("playAutomatically", playAutomatically);
        v("wrapMode", wrapMode);
    }
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void SyncStates() const;
    int FindState(const std::string& name) const;
    WrapMode EffectiveWrap(const AnimationState& state) const;
    float WrappedTime(const AnimationState& state) const;
    void SamplePose(const AnimationState& state, float time);

    mutable std::vector<AnimationState> states_;  // one per clip, in the same order
};

}  // namespace engine
