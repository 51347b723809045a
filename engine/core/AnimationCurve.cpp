/*
 * Evaluates a curve through timed keys and edits its key list. Evaluation holds the first and last
 * values outside the keys' range and uses a cubic segment between the two neighbouring keys inside
 * it. Both evaluation and insertion use binary search, so they depend on ascending times; SetKeys
 * establishes that order, and AddKey and MoveKey insert at the matching position. Evaluate does
 * not assume the order and checks it on each call.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// Compares times only, so keys at the same time count as equal and a stable sort keeps their given
// order.
bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Between two keys: the cubic Hermite spline through both values with the departure slope of the
// first and the arrival slope of the second, the slopes scaled to the segment's length.
float EvaluateSegment(const Keyframe& from, const Keyframe& to, float time) {
    const float span = to.time - from.time;
    // An infinite slope on either side makes the segment a step that holds the first value until
    // the next key. In the formula below it would yield infinities or NaN.
    if (std::isinf(from.outTangent) || std::isinf(to.inTangent)) return from.value;
    const float t = (time - from.time) / span;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // For keys (0, 0) and (2, 10) with slopes of 5, time 0.5 gives t = 0.25 and weights 0.84375,
    // 0.140625, 0.15625 and -0.046875. The sum is 1.40625 + 1.5625 - 0.46875 = 2.5, exactly on the
    // straight line.
    const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    const float h10 = t3 - 2.0f * t2 + t;
    const float h01 = -2.0f * t3 + 3.0f * t2;
    const float h11 = t3 - t2;
    return h00 * from.value + h10 * span * from.outTangent + h01 * to.value + h11 * span * to.inTangent;
}

float EvaluateSorted(const std::vector<Keyframe>& keys, float time) {
    if (keys.empty()) return 0.0f;
    // These two exits also guarantee that the search below finds a key with another one before it.
    if (!(time > keys.front().time)) return keys.front().value;  // also for NaN
    if (time >= keys.back().time) return keys.back().value;
    // First key after `time`; the one before it starts the segment (their times differ).
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& key) { return t < key.time; });
    return EvaluateSegment(*(next - 1), *next, time);
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero in the slope, so the curve becomes one key and the end
    // value is dropped.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, slope), Keyframe(timeEnd, valueEnd, slope, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, valueStart)});
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe(timeStart, value)});
    return AnimationCurve({Keyframe(timeStart, value), Keyframe(timeEnd, value)});
}

float AnimationCurve::Evaluate(float time) const {
    // Keys read from a file may come in any order; a sorted copy keeps the answer well defined.
    if (!std::is_sorted(keys_.begin(), keys_.end(), EarlierKey)) {
        std::vector<Keyframe> sorted = keys_;
        std::stable_sort(sorted.begin(), sorted.end(), EarlierKey);
        return EvaluateSorted(sorted, time);
    }
    return EvaluateSorted(keys_, time);
}

// Keys sharing a time are all kept here, whereas AddKey refuses a second one.
void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    std::stable_sort(keys.begin(), keys.end(), EarlierKey);
    keys_ = std::move(keys);
}

const Keyframe& AnimationCurve::operator[](int index) const {
    CheckIndex(index, "operator[]");
    return keys_[static_cast<size_t>(index)];
}

// Returns the new key's index, or -1 with the curve unchanged when its time is already taken.
int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    if (at != keys_.end() && at->time == key.time) return -1;
    at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    CheckIndex(index, "MoveKey");
    // Looks for a clash before erasing, so a refused move loses nothing. The moved key itself is
    // skipped, which lets it keep its time.
    for (size_t i = 0; i < keys_.size(); ++i)
        if (static_cast<int>(i) != index && keys_[i].time == key.time) return -1;
    keys_.erase(keys_.begin() + index);
    // The index may change: with times 0, 1, 2, moving key 0 to 1.5 returns 1.
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    CheckIndex(index, "RemoveKey");
    keys_.erase(keys_.begin() + index);
}

void AnimationCurve::CheckIndex(int index, const char* operation) const {
    if (index < 0 || index >= length())
        throw std::out_of_range(std::string("AnimationCurve::") + operation + ": key index " + std::to_string(index) +
                                " is outside 0.." + std::to_string(length() - 1));
}

}  // namespace engine
