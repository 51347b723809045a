/*
 * Moves, turns and scales transforms towards markers found by text key, either at once or over
 * several frames as coroutines. The calls share two hash tables, built from the component's lists
 * on first use. A timed change checks its target, keys, markers and curve in turn; the first
 * failure is logged and ends the call, otherwise a coroutine takes its own copies of the arguments
 * and writes the target before each wait. Shakes use no keys and wander around the position held
 * at their start. A done callback runs after a failure too, so it does not prove that the change
 * took place.
 */
#include "util/transform/SimpleTransformer2.h"

#include <cmath>
#include <exception>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "util/transform/KeyHash.h"

namespace util {

using engine::Quaternion;
using engine::Ref;
using engine::RoutineHandle;
using engine::Transform;
using engine::Vector3;

namespace {

// The enum values are used as bit masks, so one option can select several channels.
constexpr int kPosition = static_cast<int>(EOption::Position);
constexpr int kRotation = static_cast<int>(EOption::Rotation);
constexpr int kScale = static_cast<int>(EOption::Scale);
constexpr int kAllChannels = kPosition | kRotation | kScale;

// A failure releases a waiting caller at once; an error in the caller's callback is only logged.
void Release(const SimpleTransformer2::Callback& doneCallback) {
    // The callback is optional; an empty std::function would throw when called.
    if (!doneCallback) return;
    try {
        doneCallback();
    } catch (const std::exception& e) {
        engine::Debug::LogException(e);
    }
}

// Lets a caller log, release and return in one statement. The handle it returns is default-made,
// as no coroutine was started.
RoutineHandle Fail(const std::string& message, const SimpleTransformer2::Callback& doneCallback) {
    engine::Debug::LogError(message);
    Release(doneCallback);
    return {};
}

bool Exists(const Transform* target) { return target && target->IsAlive(); }

// Each axis uniformly within half the range either side (x, then y, then z).
Vector3 Jitter(const Vector3& range) {
    // Named locals fix the order of the draws, which constructor arguments would leave to the
    // compiler. A range of (2, 0, 4) gives x in -1 to 1, y at 0 and z in -2 to 2.
    const float x = engine::Random::Range(-range.x * 0.5f, range.x * 0.5f);
    const float y = engine::Random::Range(-range.y * 0.5f, range.y * 0.5f);
    const float z = engine::Random::Range(-range.z * 0.5f, range.z * 0.5f);
    return Vector3(x, y, z);
}

}  // namespace

// ---- tables ----

void SimpleTransformer2::InitSet() {
    // The tables are filled once; while the flag stays set, later edits to _infos or _curves are
    // not seen by look-ups. When two entries share a key, the later one in the list wins.
    if (_initedSet) return;
    _initedSet = true;
    _infoSet.clear();
    for (const Ref<SimpleTransformInfo>& info : _infos)
        if (info) _infoSet[KeyHash(info->Key)] = info;
    _curveSet.clear();
    for (const CurveInfo& curve : _curves) _curveSet[KeyHash(curve.Key)] = curve;
}

// Builds the tables itself, so a look-up works before any change was requested. A marker stored
// under an empty key cannot be found, since empty keys are turned away before the search.
SimpleTransformInfo* SimpleTransformer2::FindInfo(const std::string& key) {
    InitSet();
    if (key.empty()) return nullptr;
    auto found = _infoSet.find(KeyHash(key));
    return found == _infoSet.end() ? nullptr : found->second.get();
}

// The pointer leads into _curveSet and is good only while that entry stays there, which is why the
// coroutines are given a copy of the curve.
const SimpleTransformer2::CurveInfo* SimpleTransformer2::FindCurve(const std::string& key) {
    InitSet();
    if (key.empty()) return nullptr;
    auto found = _curveSet.find(KeyHash(key));
    return found == _curveSet.end() ? nullptr : &found->second;
}

// ---- look-ups ----

Transform* SimpleTransformer2::GetTransform(const std::string& key) {
    SimpleTransformInfo* info = FindInfo(key);
    return info ? info->transform() : nullptr;
}

// An unknown key gives zero, which a caller cannot tell from a marker standing at the origin;
// GetTransform returns null in that case.
Vector3 SimpleTransformer2::GetPosition(const std::string& key) {
    Transform* marker = GetTransform(key);
    return marker ? marker->position() : Vector3::zero;
}

// Gives Euler angles for reading, whereas the changes below work with the marker's quaternion.
Vector3 SimpleTransformer2::GetRotation(const std::string& key) {
    Transform* marker = GetTransform(key);
    return marker ? marker->eulerAngles() : Vector3::zero;
}

Vector3 SimpleTransformer2::GetScale(const std::string& key) {
    Transform* marker = GetTransform(key);
    return marker ? marker->localScale() : Vector3::zero;
}

const engine::AnimationCurve* SimpleTransformer2::GetCurve(const std::string& key) {
    const CurveInfo* curve = FindCurve(key);
    return curve ? &curve->Curve : nullptr;
}

// ---- immediate change ----

void SimpleTransformer2::ChangeImmediate(Transform* target, EOption option, const std::string& endKey) {
    InitSet();
    if (!Exists(target)) {
        engine::Debug::LogError("[SimpleTransformer2.ChangeImmediate] 타겟을 찾을 수 없습니다.");
        return;
    }
    if (endKey.empty()) {
        engine::Debug::LogError("[SimpleTransformer2.ChangeImmediate] 변경할 정보의 키가 없습니다.");
        return;
    }
    Transform* marker = GetTransform(endKey);
    if (!marker) {
        engine::Debug::LogError("[SimpleTransformer2.ChangeImmediate] 해당 키의 정보를 찾을 수 없습니다. key: " + endKey);
        return;
    }
    // Each channel is tested by itself and unknown bits are ignored. An option without a known bit
    // changes nothing and logs nothing, while the timed changes report it as a failure.
    const int channels = static_cast<int>(option);
    if (channels & kPosition) target->SetPosition(marker->position());
    if (channels & kRotation) target->SetRotation(marker->rotation());
    if (channels & kScale) target->SetLocalScale(marker->localScale());
}

// ---- timed changes ----

RoutineHandle SimpleTransformer2::Change(Transform* target, EOption option, float duration, const std::string& endKey,
                                         const std::string& curveKey, Callback doneCallback, bool isClamped) {
    InitSet();
    const std::string prefix = "[SimpleTransformer2.Change] ";
    if (!Exists(target)) return Fail(prefix + "타겟을 찾을 수 없습니다.", doneCallback);
    if (endKey.empty()) return Fail(prefix + "끝 정보의 키가 없습니다.", doneCallback);
    if (curveKey.empty()) return Fail(prefix + "커브 정보의 키가 없습니다.", doneCallback);
    Transform* end = GetTransform(endKey);
    if (!end) return Fail(prefix + "끝 정보를 찾을 수 없습니다. key: " + endKey, doneCallback);
    const CurveInfo* curve = FindCurve(curveKey);
    if (!curve) return Fail(prefix + "커브 정보를 찾을 수 없습니다. key: " + curveKey, doneCallback);
    // Stray bits are dropped first, so an option made only of unknown bits becomes 0 and is
    // refused; the message still shows the value as it was passed.
    const int channels = static_cast<int>(option) & kAllChannels;
    if (channels == 0)
        return Fail(engine::Format(prefix + "해당 옵션을 실행할 수 없습니다. option: {0}", static_cast<int>(option)),
                    doneCallback);
    // The target is passed as its own begin, so the change starts from the pose it has when the
    // coroutine body first runs. The callback may be moved here because no failure path follows.
    return StartCoroutine(
        Co_Change(channels, target, duration, target, end, curve->Curve, std::move(doneCallback), isClamped));
}

// Differs from the overload above in taking the begin values from a marker: with a curve that
// starts at 0, the first write puts the target's selected channels at that marker, wherever it
// stood before.
RoutineHandle SimpleTransformer2::Change(Transform* target, EOption option, float duration, const std::string& beginKey,
                                         const std::string& endKey, const std::string& curveKey, Callback doneCallback,
                                         bool isClamped) {
    InitSet();
    const std::string prefix = "[SimpleTransformer2.Change] ";
    if (!Exists(target)) return Fail(prefix + "타겟을 찾을 수 없습니다.", doneCallback);
    if (beginKey.empty()) return Fail(prefix + "시작 정보의 키가 없습니다.", doneCallback);
    if (endKey.empty()) return Fail(prefix + "끝 정보의 키가 없습니다.", doneCallback);
    if (curveKey.empty()) return Fail(prefix + "커브 정보의 키가 없습니다.", doneCallback);
    Transform* begin = GetTransform(beginKey);
    if (!begin) return Fail(prefix + "시작 정보를 찾을 수 없습니다. key: " + beginKey, doneCallback);
    Transform* end = GetTransform(endKey);
    if (!end) return Fail(prefix + "끝 정보를 찾을 수 없습니다. key: " + endKey, doneCallback);
    const CurveInfo* curve = FindCurve(curveKey);
    if (!curve) return Fail(prefix + "커브 정보를 찾을 수 없습니다. key: " + curveKey, doneCallback);
    const int channels = static_cast<int>(option) & kAllChannels;
    if (channels == 0)
        return Fail(engine::Format(prefix + "해당 옵션을 실행할 수 없습니다. option: {0}", static_cast<int>(option)),
                    doneCallback);
    return StartCoroutine(
        Co_Change(channels, target, duration, begin, end, curve->Curve, std::move(doneCallback), isClamped));
}

// The parameters are taken by value because the coroutine runs on after the starting call has
// returned; references to that call's arguments would then dangle.
engine::Routine SimpleTransformer2::Co_Change(int channels, Ref<Transform> target, float duration, Ref<Transform> begin,
                                              Ref<Transform> end, engine::AnimationCurve curve, Callback doneCallback,
                                              bool isClamped) {
    // A channel that is not selected gets a placeholder begin value, which is never used, and is
    // never written on the target.
    const bool position = channels & kPosition;
    const bool rotation = channels & kRotation;
    const bool scale = channels & kScale;
    // The begin values are fixed at the start; the end is read every frame.
    const Vector3 beginPosition = position ? begin->position() : Vector3::zero;
    const Quaternion beginRotation = rotation ? begin->rotation() : Quaternion::identity;
    const Vector3 beginScale = scale ? begin->localScale() : Vector3::zero;
    float timer = 0.0f;
    // A duration of 0 or less skips the loop, so nothing is divided by it and the end values are
    // written at once. With a duration of 1 and frames of 0.4 the curve is read at 0, 0.4 and 0.8;
    // at 1.2 the loop ends.
    while (timer < duration) {
        const float f = curve.Evaluate(timer / duration);
        // Clamping acts on the curve's result, not on time. For a move from 0 to 10, a curve value
        // of 1.2 gives 10 when clamped and overshoots to 12 otherwise.
        const float p = isClamped ? engine::Mathf::Clamp01(f) : f;
        if (position) target->SetPosition(Vector3::LerpUnclamped(beginPosition, end->position(), p));
        // Rotation is handed the raw f in both cases; isClamped takes effect here through the
        // choice of Lerp or LerpUnclamped.
        if (rotation)
            target->SetRotation(isClamped ? Quaternion::Lerp(beginRotation, end->rotation(), f)
                                          : Quaternion::LerpUnclamped(beginRotation, end->rotation(), f));
        if (scale) target->SetLocalScale(Vector3::LerpUnclamped(beginScale, end->localScale(), p));
        co_await engine::NextFrame();
        timer += engine::Time::deltaTime;
    }
    // The loop never reads the curve at full time, and a curve need not finish at 1, so the exact
    // end is written here, before the callback can look at the target.
    if (position) target->SetPosition(end->position());
    if (rotation) target->SetRotation(end->rotation());
    if (scale) target->SetLocalScale(end->localScale());
    if (doneCallback) doneCallback();
}

// ---- Bezier flights ----

RoutineHandle SimpleTransformer2::ChangePositionBezier(Transform* target, EUpdateOption updateOption, float duration,
                                                       const std::string& middleKey, const std::string& endKey,
                                                       const std::string& curveKey, Callback doneCallback) {
    // Zero ranges switch the random offsets off, so the flight uses the markers' exact positions.
    return StartBezier(target, updateOption, duration, middleKey, Vector3::zero, endKey, Vector3::zero, curveKey,
                       std::move(doneCallback));
}

RoutineHandle SimpleTransformer2::ChangeRangePositionBezier(Transform* target, EUpdateOption updateOption,
                                                            float duration, const std::string& middleKey,
                                                            const Vector3& middleRange, const std::string& endKey,
                                                            const Vector3& endRange, const std::string& curveKey,
                                                            Callback doneCallback) {
    return StartBezier(target, updateOption, duration, middleKey, middleRange, endKey, endRange, curveKey,
                       std::move(doneCallback));
}

// Both public flights come through here and share its checks. Only position is changed, so there
// is no channel option to test.
RoutineHandle SimpleTransformer2::StartBezier(Transform* target, EUpdateOption updateOption, float duration,
                                              const std::string& middleKey, const Vector3& middleRange,
                                              const std::string& endKey, const Vector3& endRange,
                                              const std::string& curveKey, Callback doneCallback) {
    InitSet();
    const std::string prefix = "[SimpleTransformer2.ChangeBezier] ";
    if (!Exists(target)) return Fail(prefix + "타겟을 찾을 수 없습니다.", doneCallback);
    if (middleKey.empty()) return Fail(prefix + "중간 정보의 키가 없습니다.", doneCallback);
    if (endKey.empty()) return Fail(prefix + "끝 정보의 키가 없습니다.", doneCallback);
    if (curveKey.empty()) return Fail(prefix + "커브 정보의 키가 없습니다.", doneCallback);
    Transform* middle = GetTransform(middleKey);
    if (!middle) return Fail(prefix + "중간 정보를 찾을 수 없습니다. key: " + middleKey, doneCallback);
    Transform* end = GetTransform(endKey);
    if (!end) return Fail(prefix + "끝 정보를 찾을 수 없습니다. key: " + endKey, doneCallback);
    const CurveInfo* curve = FindCurve(curveKey);
    if (!curve) return Fail(prefix + "커브 정보를 찾을 수 없습니다. key: " + curveKey, doneCallback);
    // The target is its own begin with a zero range, so the flight leaves from where it stands
    // without a random offset.
    return StartCoroutine(Co_ChangePositionBezier(target, updateOption, duration, target, Vector3::zero, middle,
                                                  middleRange, end, endRange, curve->Curve, std::move(doneCallback)));
}

engine::Routine SimpleTransformer2::Co_ChangePositionBezier(Ref<Transform> target, EUpdateOption updateOption,
                                                            float duration, Ref<Transform> begin, Vector3 beginRange,
                                                            Ref<Transform> middle, Vector3 middleRange,
                                                            Ref<Transform> end, Vector3 endRange,
                                                            engine::AnimationCurve curve, Callback doneCallback) {
    // The three points are fixed at the start, the random offsets drawn begin, middle, end.
    const Vector3 startPoint = begin->position() + Jitter(beginRange);
    // Moving a marker during the flight has no effect on the path, unlike in Co_Change, where the
    // end is followed.
    const Vector3 middlePoint = middle->position() + Jitter(middleRange);
    const Vector3 endPoint = end->position() + Jitter(endRange);
    float timer = 0.0f;
    while (timer < duration) {
        // The value is not clamped, so a curve that leaves 0 to 1 carries the target along the
        // same parabola past its end points.
        const float t = curve.Evaluate(timer / duration);
        target->SetPosition(LerpBezier(startPoint, middlePoint, endPoint, t));
        // The wait and the time step must belong together: adding the frame time after a physics
        // wait would make the flight last longer or shorter than duration.
        if (updateOption == EUpdateOption::PhysicsStep) {
            co_await engine::WaitForFixedUpdate();
            timer += engine::Time::fixedDeltaTime;
        } else {
            co_await engine::NextFrame();
            timer += engine::Time::deltaTime;
        }
    }
    // Writes the stored endPoint, not the marker's position, so the random end offset is kept.
    target->SetPosition(endPoint);
    if (doneCallback) doneCallback();
}

// Quadratic Bezier whose weights add up to 1. At t = 0.5 they are 0.25, 0.5 and 0.25, so start 0,
// middle 10 and end 0 give 5: the middle point pulls the path without lying on it.
Vector3 SimpleTransformer2::LerpBezier(const Vector3& start, const Vector3& middle, const Vector3& end, float t) {
    const float u = 1.0f - t;
    return start * (u * u) + middle * (2.0f * u * t) + end * (t * t);
}

// ---- shake ----

void SimpleTransformer2::Shake(Transform* target, float duration, int shakingCount, float maxRange, float rangeRatio,
                               bool toSmall) {
    InitSet();
    // A count of 0 would be the divisor of the leg time. A negative count gets through but moves
    // nothing, as the loop over the legs never runs.
    if (shakingCount == 0 || !Exists(target)) return;
    StartCoroutine(Co_Shake(target, duration, shakingCount, maxRange, rangeRatio, toSmall));
}

// Finds the first range of a growing shake by shrinking maxRange once per swing. With 8, a ratio
// of 0.5 and 3 swings it gives 1; Co_Shake then doubles it, for swings of 1, 2 and 4.
float SimpleTransformer2::CalcShakeToLargeRange(float maxRange, float rangeRatio, int shakingCount) {
    if (shakingCount <= 0) return maxRange;
    return maxRange * std::pow(rangeRatio, static_cast<float>(shakingCount));
}

engine::Routine SimpleTransformer2::Co_Shake(Ref<Transform> target, float duration, int shakingCount, float maxRange,
                                             float rangeRatio, bool toSmall) {
    // The return leg comes on top of the counted swings: a duration of 1 with 4 swings makes 5
    // legs of 0.25, or about 1.25 in all.
    const float interval = duration / static_cast<float>(shakingCount);
    float range = toSmall ? maxRange : CalcShakeToLargeRange(maxRange, rangeRatio, shakingCount);
    const Vector3 origin = target->position();
    for (int i = 0; i <= shakingCount; ++i) {
        // Read afresh for each leg, so a leg sets out from where the target is now and there is no
        // jump between legs.
        const Vector3 from = target->position();
        Vector3 to = origin;
        if (i != shakingCount) {
            const float angle = engine::Random::Range(0.0f, 360.0f);
            // Turning the right vector about the y axis keeps the swing horizontal, at distance
            // range from origin. Offsets are taken from origin, not from the last point, so they
            // do not add up to a drift.
            to = origin + (Quaternion::Euler(0.0f, angle, 0.0f) * Vector3::right) * range;
        }
        float timer = 0.0f;
        // With an interval of 0 or less no leg writes a position, and the division below is not
        // reached.
        while (timer < interval) {
            target->SetPosition(from + (to - from) * engine::Mathf::Clamp01(timer / interval));
            co_await engine::NextFrame();
            timer += engine::Time::deltaTime;
        }
        // A growing shake with a ratio of 0 would divide by zero and write NaN into the transform;
        // it keeps its range instead.
        if (toSmall) range *= rangeRatio;
        else if (rangeRatio != 0.0f) range /= rangeRatio;
    }
}

}  // namespace util
