#pragma once
// Animates other transforms between named placements (SimpleTransformInfo markers) along named easing
// curves: move, rotate and/or scale over a duration, fly along a quadratic Bezier arc through a middle
// marker, or shake horizontally around where the target stands.
//
//   RoutineHandle h = transformer->Change(door, EOption::Position | EOption::Rotation, 0.5f, "Open", "EaseOut",
//                                         [] { Debug::Log("open"); });
//
// Each animation is a routine of this component; the handle is the caller's, to stop it early (no
// callback then). Failures are logged as errors; those of Change and the Bezier flights also call the
// callback at once, so a waiting caller is released, and answer an empty handle.
//
// Markers and curves are found by the stable hash of their key (util::KeyHash): two keys that hash
// alike are one entry and the later list entry wins. The tables are built once, at Start or on the
// first call, and later changes to the two lists are not seen.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Vector3.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
// Defines how a Ref field is filled, which the inline field list below needs.
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "util/transform/SimpleTransformInfo.h"

namespace util {

// Channels to change; position and rotation are world space, scale is the local scale.
enum class EOption : int { Position = 1, Rotation = 2, Scale = 4 };
inline constexpr EOption operator|(EOption a, EOption b) {
    return static_cast<EOption>(static_cast<int>(a) | static_cast<int>(b));
}

// How a Bezier flight advances: once per frame by the scaled frame time, or once per physics step
// by the fixed step (any other value advances per frame).
enum class EUpdateOption : int { Frame = 0, PhysicsStep = 1 };

class SimpleTransformer2 final : public engine::Component {
    ENGINE_TYPE(SimpleTransformer2)
public:
    struct CurveInfo {
        std::string Key;
        // Evaluated at normalised time 0..1; its value is the interpolation factor.
        engine::AnimationCurve Curve;
        void Fields(engine::FieldVisitor& v) {
            v("Key", Key);
            v("Curve", Curve);
        }
    };
    using Callback = std::function<void()>;

    void Fields(engine::FieldVisitor& v) override {
        v("_infos", _infos);
        v("_curves", _curves);
    }
    void Start() override { InitSet(); }

    // Look-ups: a missing or empty key never matches.
    engine::Transform* GetTransform(const std::string& key);
    engine::Vector3 GetPosition(const std::string& key);
    // Euler angles in degrees of the marker's world rotation; the zero vector (not the identity) when absent.
    engine::Vector3 GetRotation(const std::string& key);
    engine::Vector3 GetScale(const std::string& key);
    const engine::AnimationCurve* GetCurve(const std::string& key);

    // Copies the chosen channels of the marker onto the target at once.
    void ChangeImmediate(engine::Transform* target, EOption option, const std::string& endKey);

    // From the target's own placement to the end marker (re-read every frame, so a moving marker is
    // chased). With isClamped the curve's factor is limited to [0, 1]; otherwise it may overshoot.
    // A duration <= 0 places the target and calls back inside this call.
    engine::RoutineHandle Change(engine::Transform* target, EOption option, float duration, const std::string& endKey,
                                 const std::string& curveKey, Callback doneCallback = {}, bool isClamped = true);
    // From the begin marker (read once, at the start) to the end marker.
    engine::RoutineHandle Change(engine::Transform* target, EOption option, float duration, const std::string& beginKey,
                                 const std::string& endKey, const std::string& curveKey, Callback doneCallback = {},
                                 bool isClamped = true);

    // Along the quadratic Bezier from where the target is, through the middle marker, to the end marker.
    engine::RoutineHandle ChangePositionBezier(engine::Transform* target, EUpdateOption updateOption, float duration,
                                               const std::string& middleKey, const std::string& endKey,
                                               const std::string& curveKey, Callback doneCallback = {});
    // As above, each of the middle and end points moved by a random offset of up to half the range per axis.
    engine::RoutineHandle ChangeRangePositionBezier(engine::Transform* target, EUpdateOption updateOption,
                                                    float duration, const std::string& middleKey,
                                                    const engine::Vector3& middleRange, const std::string& endKey,
                                                    const engine::Vector3& endRange, const std::string& curveKey,
                                                    Callback doneCallback = {});

    // shakingCount + 1 moves between random points on a horizontal circle around the start point, the
    // last one back towards it; the radius shrinks by rangeRatio each move (toSmall) or grows up to
    // maxRange. Nothing happens for a count of 0 or a missing target.
    void Shake(engine::Transform* target, float duration, int shakingCount, float maxRange, float rangeRatio = 0.75f,
               bool toSmall = true);

private:
    void InitSet();
    SimpleTransformInfo* FindInfo(const std::string& key);
    const CurveInfo* FindCurve(const std::string& key);

    // The seven change routines are one routine over the chosen channels.
    engine::Routine Co_Change(int channels, engine::Ref<engine::Transform> target, float duration,
                              engine::Ref<engine::Transform> begin, engine::Ref<engine::Transform> end,
                              engine::AnimationCurve curve, Callback doneCallback, bool isClamped);
    engine::Routine Co_ChangePositionBezier(engine::Ref<engine::Transform> target, EUpdateOption updateOption,
                                            float duration, engine::Ref<engine::Transform> begin,
                                            engine::Vector3 beginRange, engine::Ref<engine::Transform> middle,
                                            engine::Vector3 middleRange, engine::Ref<engine::Transform> end,
                                            engine::Vector3 endRange, engine::AnimationCurve curve,
                                            Callback doneCallback);
    engine::Routine Co_Shake(engine::Ref<engine::Transform> target, float duration, int shakingCount, float maxRange,
                             float rangeRatio, bool toSmall);
    engine::RoutineHandle StartBezier(engine::Transform* target, EUpdateOption updateOption, float duration,
                                      const std::string& middleKey, const engine::Vector3& middleRange,
                                      const std::string& endKey, const engine::Vector3& endRange,
                                      const std::string& curveKey, Callback doneCallback);

    static engine::Vector3 LerpBezier(const engine::Vector3& start, const engine::Vector3& middle,
                                      const engine::Vector3& end, float t);
    static float CalcShakeToLargeRange(float maxRange, float rangeRatio, int shakingCount);

    std::vector<engine::Ref<SimpleTransformInfo>> _infos;
    std::vector<CurveInfo> _curves;
    bool _initedSet = false;
    std::unordered_map<std::int32_t, engine::Ref<SimpleTransformInfo>> _infoSet;
    std::unordered_map<std::int32_t, CurveInfo> _curveSet;
};

}  // namespace util
