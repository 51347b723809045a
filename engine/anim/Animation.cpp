/*
 * Turns the component's clip list into playable states, advances the enabled ones on each
 * evaluation and writes their keyed position and scale to the transform. Calls by name go through
 * FindState, which first runs SyncStates so that states_ matches the clip list before an index
 * into it is used. Play enables a state, Evaluate moves its time, WrappedTime folds that time into
 * the clip and SamplePose applies it.
 */
#include "engine/anim/Animation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

bool KnownWrap(WrapMode mode) {
    switch (mode) {
        case WrapMode::Default:
        case WrapMode::Once:
        case WrapMode::Loop:
        case WrapMode::PingPong:
        case WrapMode::ClampForever: return true;
    }
    return false;
}

// Works on its own copy, so the clip's list keeps its order. The stable sort leaves keys with
// equal times in list order, which decides the value shown at a jump.
std::vector<AnimationKeyframe> Sorted(std::vector<AnimationKeyframe> keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const AnimationKeyframe& a, const AnimationKeyframe& b) { return a.time < b.time; });
    return keys;
}

// Linear between keys; held at the first and last key outside them.
Vector3 KeyedValue(const std::vector<AnimationKeyframe>& keys, float time) {
    // The list must be sorted by time and hold at least one key.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The returns above leave a time strictly between the first and last key, so `after` is
    // neither begin nor end and `before` exists. With keys at 0, 0.5, 0.5 and 1, time 0.5 passes
    // both middle keys and the later of them becomes `before`.
    auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                  [](float t, const AnimationKeyframe& key) { return t < key.time; });
    auto before = after - 1;
    const float span = after->time - before->time;
    const float t = span > 0.0f ? (time - before->time) / span : 1.0f;
    // Between value 2 at 1 s and value 6 at 3 s, time 1.5 gives t = 0.25 and the value 3.
    return before->value + (after->value - before->value) * t;
}

}  // namespace

void Animation::SyncStates() const {
    bool same = states_.size() == clips.size();
    for (size_t i = 0; same && i < clips.size(); ++i) same = states_[i].name == clips[i].name;
    // While the names agree in order, playback survives and just the lengths are refreshed; edits
    // to a clip's keys or wrap mode wait for a rebuild.
    if (same) {
        for (size_t i = 0; i < clips.size(); ++i) states_[i].length = clips[i].length;
        return;
    }
    // A rebuild drops times, speeds and enabled flags, so a playing clip stops, and pointers
    // handed out by operator[] no longer hold. The warnings below come once per rebuild, not on
    // each call.
    states_.clear();
    for (const AnimationClip& source : clips) {
        AnimationState& state = states_.emplace_back();
        state.name = source.name;
        state.length = source.length;
        state.wrapMode = source.wrapMode;
        state.positionKeys_ = Sorted(source.localPosition);
        state.scaleKeys_ = Sorted(source.localScale);
        const std::string owner = gameObject() ? gameObject()->name : std::string("?");
        if (!(source.length > 0.0f))
            Debug::LogWarning("Animation clip '" + source.name + "' on '" + owner +
                              "' has no length; it ends as soon as it plays");
        if (!KnownWrap(source.wrapMode))
            Debug::LogWarning("Animation clip '" + source.name + "' on '" + owner + "' has an unknown wrap mode " +
                              std::to_string(static_cast<int>(source.wrapMode)) + "; it plays once");
    }
}

int Animation::FindState(const std::string& name) const {
    SyncStates();
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

WrapMode Animation::EffectiveWrap(const AnimationState& state) const {
    // A state's own mode beats the component's: Default under a Loop component gives Loop, while
    // Once stays Once. An unknown number ends as Once.
    WrapMode mode = state.wrapMode == WrapMode::Default ? wrapMode : state.wrapMode;
    return mode == WrapMode::Loop || mode == WrapMode::PingPong || mode == WrapMode::ClampForever ? mode
                                                                                                  : WrapMode::Once;
}

float Animation::WrappedTime(const AnimationState& state) const {
    const float length = state.length;
    if (!(length > 0.0f)) return 0.0f;
    switch (EffectiveWrap(state)) {
        case WrapMode::Loop: {
            // fmod keeps the sign of the time, which a negative speed can bring below 0: with
            // length 1, 2.5 gives 0.5 and -0.25 gives 0.75.
            const float t = std::fmod(state.time, length);
            return t < 0.0f ? t + length : t;
        }
        case WrapMode::PingPong: {
            // One period is there and back: with length 1, 1.25 gives 0.75 on the way back, and
            // -0.25 becomes 1.75 and then 0.25.
            float t = std::fmod(state.time, 2.0f * length);
            if (t < 0.0f) t += 2.0f * length;
            return t > length ? 2.0f * length - t : t;
        }
        default: return std::clamp(state.time, 0.0f, length);
    }
}

void Animation::SamplePose(const AnimationState& state, float time) {
    Transform* body = transform();
    if (!state.positionKeys_.empty()) body->SetLocalPosition(KeyedValue(state.positionKeys_, time));
    if (!state.scaleKeys_.empty()) body->SetLocalScale(KeyedValue(state.scaleKeys_, time));
}

bool Animation::Play(const std::string& name) {
    const int index = FindState(name);
    if (index < 0) {
        Debug::LogWarning("The animation state " + name +
                          " could not be played because it couldn't be found! (Animation on '" +
                          (gameObject() ? gameObject()->name : std::string("?")) + "')");
        return false;
    }
    for (int i = 0; i < static_cast<int>(states_.size()); ++i) {
        if (i == index || !states_[i].enabled) continue;
        states_[i].enabled = false;
        states_[i].time = 0.0f;
    }
    AnimationState& state = states_[index];
    // A state already enabled is left alone, so a repeated Play does not restart it. For a fresh
    // start, hold_ makes the next Evaluate show the current time without advancing it.
    if (!state.enabled) {
        state.enabled = true;
        state.hold_ = true;
    }
    return true;
}

bool Animation::Play() {
    if (clip.empty()) {
        Debug::LogWarning("Animation.Play: no default clip on '" +
                          (gameObject() ? gameObject()->name : std::string("?")) + "'");
        return false;
    }
    return Play(clip);
}

void Animation::Stop() {
    SyncStates();
    for (AnimationState& state : states_) {
        state.enabled = false;
        state.time = 0.0f;
    }
}

void Animation::Stop(const std::string& name) {
    const int index = FindState(name);
    if (index < 0) return;
    states_[index].enabled = false;
    states_[index].time = 0.0f;
}

// Leaves the enabled flags and the pose alone: a playing clip goes on from 0, and the object moves
// at the next Evaluate or Sample.
void Animation::Rewind() {
    SyncStates();
    for (AnimationState& state : states_) state.time = 0.0f;
}

void Animation::Rewind(const std::string& name) {
    if (const int index = FindState(name); index >= 0) states_[index].time = 0.0f;
}

void Animation::Sample() {
    SyncStates();
    for (const AnimationState& state : states_)
        if (state.enabled) SamplePose(state, WrappedTime(state));
}

bool Animation::isPlaying() const {
    SyncStates();
    return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.enabled; });
}

bool Animation::IsPlaying(const std::string& name) const {
    const int index = FindState(name);
    return index >= 0 && states_[index].enabled;
}

AnimationState* Animation::operator[](const std::string& name) {
    const int index = FindState(name);
    return index >= 0 ? &states_[index] : nullptr;
}

void Animation::Evaluate(float deltaTime) {
    SyncStates();
    // A negative or NaN delta counts as 0; running backward comes from a negative speed instead.
    const float step = deltaTime > 0.0f ? deltaTime : 0.0f;
    for (AnimationState& state : states_) {
        if (!state.enabled) continue;
        if (state.hold_) {
            state.hold_ = false;
        } else {
            state.time += step * state.speed;
        }
        // With length 0.5 and steps of 0.2 s at speed 1, a clip played from 0 shows 0, 0.2 and
        // 0.4, then reaches 0.6 and ends here. Backward play ends at 0, so it needs a time above 0
        // to start from. ClampForever skips this block and stays enabled on its last pose.
        if (EffectiveWrap(state) == WrapMode::Once) {
            const bool forward = state.speed >= 0.0f;
            const bool ended = forward ? state.time >= state.length : state.time <= 0.0f;
            if (ended) {
                // The last pose stays; the state stops rewound, as a clip played once does.
                SamplePose(state, forward ? std::max(state.length, 0.0f) : 0.0f);
                state.enabled = false;
                state.time = 0.0f;
                // Without this, the sample below would use the time just reset and snap the object
                // to the clip's start.
                continue;
            }
        }
        SamplePose(state, WrappedTime(state));
    }
}

std::string Animation::Describe() const {
    SyncStates();
    for (const AnimationState& state : states_) {
        if (!state.enabled) continue;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, " %.3f/%.3f s", state.time, state.length);
        return "playing '" + state.name + "'" + buffer;
    }
    return "stopped";
}

void Animation::OnEnable() {
    AnimationSystem::Add(this);
    SyncStates();
    if (playAutomatically && !clip.empty()) Play(clip);
}

void Animation::OnDisable() {
    AnimationSystem::Remove(this);
    // Rewinds as well, so a clip played after the next enable starts from 0.
    Stop();
}

void Animation::OnDestroy() { AnimationSystem::Remove(this); }

}  // namespace engine
