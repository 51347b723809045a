#pragma once
// Keyframed curves: a value over time, cubic Hermite between keys and held flat outside them.
//
//   AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
//   float f = ease.Evaluate(0.25f);
//
// A curve is a scene-set field type: its `Fields` lists `keys`, each key a record of time, value,
// inTangent and outTangent, so a scene file writes { "keys": [ { "time": 0, "value": 0, ... }, ... ] }.
// Keys are kept in time order by AddKey/MoveKey; a list read from a file in another order is evaluated
// as if sorted.
#include <string>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    // Slopes (value per second) on arrival at the key and on departure from it. An infinite slope makes
    // the segment a step: it holds the earlier key's value up to the next key.
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
    constexpr Keyframe(float time_, float value_, float inTangent_, float outTangent_)
        : time(time_), value(value_), inTangent(inTangent_), outTangent(outTangent_) {}

    // A template so that this header needs nothing of the scene library; the field visitor calls it.
    template <class Visitor>
    void Fields(Visitor& v) {
        v("time", time);
        v("value", value);
        v("inTangent", inTangent);
        v("outTangent", outTangent);
    }
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A straight line through (t0, v0) and (t1, v1); a constant v0 when the two times are equal.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both ends: slow in, slow out.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // An empty curve is 0 everywhere; one key is its value everywhere.
    float Evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    // Replaces every key; they are put in time order.
    void SetKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const;

    // Inserts in time order and answers the key's index; -1 (and nothing added) when a key already
    // sits at that time.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
    // Replaces the key at index with `key` and answers its new index (-1 when another key holds that
    // time: the curve is then unchanged). Throws std::out_of_range for a bad index.
    int MoveKey(int index, const Keyframe& key);
    // Throws std::out_of_range for a bad index.
    void RemoveKey(int index);

    template <class Visitor>
    void Fields(Visitor& v) {
        v("keys", keys_);
    }

private:
    void CheckIndex(int index, const char* operation) const;
    std::vector<Keyframe> keys_;
};

}  // namespace engine
