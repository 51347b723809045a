/*
 * Drives the transformer through the frame loop and checks where the target stands after given
 * frames. The fixture creates a target and keyed markers, and Transformer() then builds a
 * component whose field lists point at those markers. From there a test starts a change, flight or
 * shake, steps frames and compares positions, callback counts and captured log entries. Timing is
 * simulated by the step passed to each frame, so results do not depend on the speed of the
 * machine. Markers have to exist before Transformer() is called, because the lists are filled at
 * that moment.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/FieldsJson.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "util/transform/KeyHash.h"
#include "util/transform/SimpleTransformer2.h"

namespace {

using engine::GameObject;
using engine::LogType;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using util::EOption;
using util::EUpdateOption;
using util::SimpleTransformer2;
using util::SimpleTransformInfo;

// A quarter is exact in binary, so four frames sum to precisely one second and a one-second change
// ends on the fourth.
constexpr float kFrame = 0.25f;

// Compares each axis on its own, so a failure tells which component is off.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TransformerTest : public ::testing::Test {
protected:
    // Types and fixed step are set after the reset, so that it cannot undo them. The physics-step
    // flight counts on 0.05. Halfway from Begin to End is (4, 0, 2) at scale 2, the base of many
    // expected values below; Top serves as the middle point of the flights.
    void SetUp() override {
        engine::ResetRuntime();
        engine::TypeRegistry::Get().Add<SimpleTransformInfo>();
        engine::TypeRegistry::Get().Add<SimpleTransformer2>();
        engine::Time::fixedDeltaTime = 0.05f;
        target = GameObject::Create("Target")->transform();
        Marker("Begin", Vector3(0, 0, 0), Quaternion::identity, Vector3::one);
        Marker("End", Vector3(8, 0, 4), Quaternion::Euler(0, 90, 0), Vector3(3, 3, 3));
        Marker("Top", Vector3(4, 8, 2), Quaternion::identity, Vector3::one);
    }
    void TearDown() override { engine::ResetRuntime(); }

    // Also records the object under its key, which is how Transformer() finds it. Using a key
    // twice replaces the record, so only the later marker would be listed.
    Transform* Marker(const std::string& key, const Vector3& position, const Quaternion& rotation,
                      const Vector3& scale) {
        GameObject* object = GameObject::Create("Marker " + key);
        object->AddComponent<SimpleTransformInfo>()->Key = key;
        object->transform()->SetPosition(position);
        object->transform()->SetRotation(rotation);
        object->transform()->SetLocalScale(scale);
        markers[key] = object;
        return object->transform();
    }

    // The component, with its lists set the way a scene file sets them.
    SimpleTransformer2* Transformer(const std::string& extraCurves = "") {
        GameObject* object = GameObject::Create("Transformer");
        auto* transformer = object->AddComponent<SimpleTransformer2>();
        nlohmann::json infos = nlohmann::json::array();
        std::map<std::string, engine::Object*> objects;
        // The map yields its keys sorted, not in order of creation, and that becomes the order of
        // _infos. The test of keys that hash alike depends on it.
        for (auto& [key, marker] : markers) {
            infos.push_back(key);
            objects[key] = marker;
        }
        // Linear returns its own input between 0 and 1. Overshoot climbs to 1.5 at half time and
        // settles back to 1; its tangents are flat at each key, so 1.5 is the peak.
        nlohmann::json curves = nlohmann::json::parse(R"([
            {"Key": "Linear", "Curve": {"keys": [{"time": 0, "value": 0, "inTangent": 1, "outTangent": 1},
                                                  {"time": 1, "value": 1, "inTangent": 1, "outTangent": 1}]}},
            {"Key": "Overshoot", "Curve": {"keys": [{"time": 0, "value": 0, "inTangent": 0, "outTangent": 0},
                                                     {"time": 0.5, "value": 1.5, "inTangent": 0, "outTangent": 0},
                                                     {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}}
            ])");
        if (!extraCurves.empty())
            for (auto& extra : nlohmann::json::parse(extraCurves)) curves.push_back(extra);
        // Entries of _infos are resolved through the map passed here and not by object name, so
        // "End" reaches the object called "Marker End".
        engine::ApplyFields(*transformer, {{"_infos", infos}, {"_curves", curves}}, objects);
        return transformer;
    }

    // Advances simulated time by count * dt, one whole frame at a time.
    void Frames(int count, float dt = kFrame) {
        for (int i = 0; i < count; ++i) engine::FrameLoop::Get().Step(dt);
    }

    Transform* target = nullptr;
    std::map<std::string, GameObject*> markers;
};

// ---- look-ups ----

TEST_F(TransformerTest, LookUpsAnswerTheMarkerOrZero) {
    SimpleTransformer2* transformer = Transformer();
    EXPECT_EQ(transformer->GetTransform("End"), markers["End"]->transform());
    ExpectNear(transformer->GetPosition("End"), Vector3(8, 0, 4));
    ExpectNear(transformer->GetRotation("End"), Vector3(0, 90, 0));
    ExpectNear(transformer->GetScale("End"), Vector3(3, 3, 3));
    ASSERT_NE(transformer->GetCurve("Linear"), nullptr);
    EXPECT_NEAR(transformer->GetCurve("Linear")->Evaluate(0.5f), 0.5f, 1e-5f);

    // A missing key gives null for a transform or a curve, but zero for the vector look-ups. A
    // marker that really sits at zero looks the same there, so GetTransform is the call that tells
    // the two apart.
    EXPECT_EQ(transformer->GetTransform("Nowhere"), nullptr);
    EXPECT_EQ(transformer->GetTransform(""), nullptr);
    EXPECT_EQ(transformer->GetCurve(""), nullptr);
    // The zero vector, not the angles of the identity rotation.
    EXPECT_EQ(transformer->GetRotation("Nowhere"), Vector3::zero);
    EXPECT_EQ(transformer->GetScale("Nowhere"), Vector3::zero);
}

TEST_F(TransformerTest, KeysThatHashAlikeAreOneEntryAndTheLaterWins) {
    // Guards the premise: with a hash that separates these two words the rest of the test would
    // prove nothing.
    ASSERT_EQ(util::KeyHash("costarring"), util::KeyHash("liquid"));
    Marker("costarring", Vector3(1, 0, 0), Quaternion::identity, Vector3::one);
    Marker("liquid", Vector3(2, 0, 0), Quaternion::identity, Vector3::one);  // listed after "costarring"
    SimpleTransformer2* transformer = Transformer();
    // Both keys lead to the marker listed last, so even the exact key "costarring" answers the
    // other marker.
    EXPECT_EQ(transformer->GetTransform("costarring"), markers["liquid"]->transform());
    EXPECT_EQ(transformer->GetTransform("liquid"), markers["liquid"]->transform());
}

TEST_F(TransformerTest, TheTablesAreBuiltOnce) {
    SimpleTransformer2* transformer = Transformer();
    // The look-up test gets answers without stepping a frame, so the tables cannot depend on Start
    // alone. Once built they stay as they are.
    Frames(1);  // Start builds them
    Marker("Late", Vector3(1, 1, 1), Quaternion::identity, Vector3::one);
    // Replaces the whole _infos list, yet "Late" stays unknown and "End" is still found: look-ups
    // read the table, not the list.
    engine::ApplyFields(*transformer, {{"_infos", {"Late"}}}, {{"Late", markers["Late"]}});
    EXPECT_EQ(transformer->GetTransform("Late"), nullptr);
    EXPECT_NE(transformer->GetTransform("End"), nullptr);
}

// ---- ChangeImmediate ----

TEST_F(TransformerTest, ChangeImmediateCopiesTheChosenChannels) {
    SimpleTransformer2* transformer = Transformer();
    // Options combine as flags. Rotation is left out here, so the target must keep the identity
    // although the marker is turned by 90 degrees.
    transformer->ChangeImmediate(target, EOption::Position | EOption::Scale, "End");
    ExpectNear(target->position(), Vector3(8, 0, 4));
    ExpectNear(target->localScale(), Vector3(3, 3, 3));
    EXPECT_EQ(target->rotation(), Quaternion::identity);
    engine::LogCapture log;
    // The value 8 selects none of the three channels. This call then does nothing and logs
    // nothing, whereas Change reports the same value as an error.
    transformer->ChangeImmediate(target, static_cast<EOption>(8), "Top");
    ExpectNear(target->position(), Vector3(8, 0, 4));
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(TransformerTest, ChangeImmediateReportsItsFailures) {
    SimpleTransformer2* transformer = Transformer();
    struct Case {
        Transform* target;
        std::string key;
        std::string message;
    };
    for (const Case& c : {Case{nullptr, "End", "[SimpleTransformer2.ChangeImmediate] 타겟을 찾을 수 없습니다."},
                          Case{target, "", "[SimpleTransformer2.ChangeImmediate] 변경할 정보의 키가 없습니다."},
                          Case{target, "Nowhere",
                               "[SimpleTransformer2.ChangeImmediate] 해당 키의 정보를 찾을 수 없습니다. key: Nowhere"}}) {
        // Created anew for each case, so the count of one entry belongs to that case alone.
        engine::LogCapture log;
        transformer->ChangeImmediate(c.target, EOption::Position, c.key);
        ASSERT_EQ(log.entries().size(), 1u) << c.message;
        EXPECT_EQ(log.entries()[0].condition, c.message);
        EXPECT_EQ(log.entries()[0].type, LogType::Error);
    }
}

// ---- Change ----

struct ChangeFailure {
    std::string name;
    std::function<engine::RoutineHandle(SimpleTransformer2&, Transform*, SimpleTransformer2::Callback)> call;
    std::string message;
};

TEST_F(TransformerTest, ChangeFailuresLogCallBackOnceAndAnswerNoRoutine) {
    SimpleTransformer2* transformer = Transformer();
    const auto P = EOption::Position;
    // The number of keys picks the overload: two strings mean end and curve, starting from the
    // target's present state, and three mean begin, end and curve. Each case breaks one argument,
    // except "order", which breaks two to show which is reported.
    const std::vector<ChangeFailure> cases = {
        {"no target", [P](auto& t, auto*, auto cb) { return t.Change(nullptr, P, 1, "End", "Linear", cb); },
         "[SimpleTransformer2.Change] 타겟을 찾을 수 없습니다."},
        {"no begin key", [P](auto& t, auto* x, auto cb) { return t.Change(x, P, 1, "", "End", "Linear", cb); },
         "[SimpleTransformer2.Change] 시작 정보의 키가 없습니다."},
        {"no end key", [P](auto& t, auto* x, auto cb) { return t.Change(x, P, 1, "", "Linear", cb); },
         "[SimpleTransformer2.Change] 끝 정보의 키가 없습니다."},
        {"no curve key", [P](auto& t, auto* x, auto cb) { return t.Change(x, P, 1, "Begin", "End", "", cb); },
         "[SimpleTransformer2.Change] 커브 정보의 키가 없습니다."},
        {"unknown begin", [P](auto& t, auto* x, auto cb) { return t.Change(x, P, 1, "Nowhere", "End", "Linear", cb); },
         "[SimpleTransformer2.Change] 시작 정보를 찾을 수 없습니다. key: Nowhere"},
        {"unknown end", [P](auto& t, auto* x, auto cb) { return t.Change(x, P, 1, "Nowhere", "Linear", cb); },
         "[SimpleTransformer2.Change] 끝 정보를 찾을 수 없습니다. key: Nowhere"},
        {"unknown curve", [P](auto& t, auto* x, auto cb) { return t.Change(x, P, 1, "End", "Wobble", cb); },
         "[SimpleTransformer2.Change] 커브 정보를 찾을 수 없습니다. key: Wobble"},
        {"option 0",
         [](auto& t, auto* x, auto cb) { return t.Change(x, static_cast<EOption>(0), 1, "End", "Linear", cb); },
         "[SimpleTransformer2.Change] 해당 옵션을 실행할 수 없습니다. option: 0"},
        {"option 8",
         [](auto& t, auto* x, auto cb) {
             return t.Change(x, static_cast<EOption>(8), 1, "Begin", "End", "Linear", cb);
         },
         "[SimpleTransformer2.Change] 해당 옵션을 실행할 수 없습니다. option: 8"},
        // Checks run in order: an empty end key is reported before an unknown begin marker.
        {"order", [P](auto& t, auto* x, auto cb) { return t.Change(x, P, 1, "Nowhere", "", "Linear", cb); },
         "[SimpleTransformer2.Change] 끝 정보의 키가 없습니다."},
        {"bezier no target",
         [](auto& t, auto*, auto cb) {
             // The flights log under the shared tag ChangeBezier, not under the name of the method
             // called.
             return t.ChangePositionBezier(nullptr, EUpdateOption::Frame, 1, "Top", "End", "Linear", cb);
         },
         "[SimpleTransformer2.ChangeBezier] 타겟을 찾을 수 없습니다."},
        {"bezier no middle key",
         [](auto& t, auto* x, auto cb) {
             return t.ChangePositionBezier(x, EUpdateOption::Frame, 1, "", "End", "Linear", cb);
         },
         "[SimpleTransformer2.ChangeBezier] 중간 정보의 키가 없습니다."},
        {"bezier no end key",
         [](auto& t, auto* x, auto cb) {
             return t.ChangePositionBezier(x, EUpdateOption::Frame, 1, "Top", "", "Linear", cb);
         },
         "[SimpleTransformer2.ChangeBezier] 끝 정보의 키가 없습니다."},
        {"bezier no curve key",
         [](auto& t, auto* x, auto cb) {
             // Goes through the ranged variant to show that it makes the same checks under the
             // same tag.
             return t.ChangeRangePositionBezier(x, EUpdateOption::Frame, 1, "Top", Vector3::one, "End", Vector3::one,
                                                "", cb);
         },
         "[SimpleTransformer2.ChangeBezier] 커브 정보의 키가 없습니다."},
        {"bezier unknown middle",
         [](auto& t, auto* x, auto cb) {
             return t.ChangePositionBezier(x, EUpdateOption::Frame, 1, "Nowhere", "End", "Linear", cb);
         },
         "[SimpleTransformer2.ChangeBezier] 중간 정보를 찾을 수 없습니다. key: Nowhere"},
        {"bezier unknown end",
         [](auto& t, auto* x, auto cb) {
             return t.ChangePositionBezier(x, EUpdateOption::Frame, 1, "Top", "Nowhere", "Linear", cb);
         },
         "[SimpleTransformer2.ChangeBezier] 끝 정보를 찾을 수 없습니다. key: Nowhere"},
        {"bezier unknown curve",
         [](auto& t, auto* x, auto cb) {
             return t.ChangePositionBezier(x, EUpdateOption::Frame, 1, "Top", "End", "Wobble", cb);
         },
         "[SimpleTransformer2.ChangeBezier] 커브 정보를 찾을 수 없습니다. key: Wobble"},
    };
    for (const ChangeFailure& c : cases) {
        int calls = 0;
        engine::LogCapture log;
        // The callback has to run before the call returns, since no frame is stepped here. A
        // caller waiting for it is therefore released on failure as well.
        engine::RoutineHandle handle = c.call(*transformer, target, [&calls] { ++calls; });
        EXPECT_FALSE(handle.IsValid()) << c.name;
        EXPECT_EQ(calls, 1) << c.name;
        ASSERT_EQ(log.entries().size(), 1u) << c.name;
        EXPECT_EQ(log.entries()[0].condition, c.message) << c.name;
        EXPECT_EQ(log.entries()[0].type, LogType::Error) << c.name;
    }
    // None of the failing calls may have moved the target from where it was created.
    ExpectNear(target->position(), Vector3::zero);
}

TEST_F(TransformerTest, ZeroDurationPlacesTheTargetAndCallsBackInsideTheCall) {
    SimpleTransformer2* transformer = Transformer();
    int calls = 0;
    // No frame is stepped in this test: a duration of 0 applies the end state at once, so the
    // handle is no longer running when the caller receives it.
    engine::RoutineHandle handle =
        transformer->Change(target, EOption::Position | EOption::Rotation | EOption::Scale, 0, "End", "Linear",
                            [&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(handle.IsRunning());
    ExpectNear(target->position(), Vector3(8, 0, 4));
    EXPECT_EQ(target->rotation(), Quaternion::Euler(0, 90, 0));
    ExpectNear(target->localScale(), Vector3(3, 3, 3));
}

TEST_F(TransformerTest, ChangeFollowsTheCurveFrameByFrameAndLandsExactly) {
    SimpleTransformer2* transformer = Transformer();
    target->SetPosition(Vector3(0, 0, 0));
    int calls = 0;
    engine::RoutineHandle handle =
        transformer->Change(target, EOption::Position, 1.0f, "End", "Linear", [&calls] { ++calls; });
    ExpectNear(target->position(), Vector3(0, 0, 0));
    // Linear reads 0.25 after one frame, a quarter of the way from (0, 0, 0) to (8, 0, 4), which
    // is (2, 0, 1). Three quarters give (6, 0, 3).
    Frames(1);
    ExpectNear(target->position(), Vector3(2, 0, 1));
    Frames(2);
    ExpectNear(target->position(), Vector3(6, 0, 3));
    EXPECT_EQ(calls, 0);
    // The fourth frame completes the second; the callback belongs to that frame and was still at 0
    // calls just before.
    Frames(1);
    ExpectNear(target->position(), Vector3(8, 0, 4));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(target->localScale(), Vector3::one);  // only the chosen channel moves
}

TEST_F(TransformerTest, AnOvershootingCurvePassesTheMarkerOnlyWhenUnclamped) {
    SimpleTransformer2* transformer = Transformer();
    const Vector3 end(8, 0, 4);
    // At half time the curve reads 1.5.
    transformer->Change(target, EOption::Position | EOption::Scale | EOption::Rotation, 1.0f, "Begin", "End",
                        "Overshoot", {}, false);
    // Two frames make half a second. Unclamped, position reaches (12, 0, 6) and scale 1 + 2 * 1.5
    // = 4, both beyond the marker.
    Frames(2);
    ExpectNear(target->position(), end * 1.5f);
    ExpectNear(target->localScale(), Vector3(4, 4, 4));
    // Half as far again as the marker's 90 degrees would be 135. The check asks just for clearly
    // more than 90, leaving room for the way the rotation is interpolated.
    EXPECT_GT(Quaternion::Angle(Quaternion::identity, target->rotation()), 90.5f);

    target->SetPosition(Vector3::zero);
    target->SetRotation(Quaternion::identity);
    target->SetLocalScale(Vector3::one);
    transformer->Change(target, EOption::Position | EOption::Scale | EOption::Rotation, 1.0f, "Begin", "End",
                        "Overshoot");
    // Nothing here stops the first change. Two more frames bring it to the end of its own curve,
    // which reads 1, so a write from it would agree with the clamped values expected below.
    Frames(2);
    ExpectNear(target->position(), end);
    ExpectNear(target->localScale(), Vector3(3, 3, 3));
    EXPECT_LE(Quaternion::Angle(Quaternion::identity, target->rotation()), 90.01f);
}

TEST_F(TransformerTest, TheEndMarkerIsChasedAndTheBeginMarkerIsNot) {
    SimpleTransformer2* transformer = Transformer();
    transformer->Change(target, EOption::Position, 1.0f, "Begin", "End", "Linear");
    // Moved after the call and before the first frame. The start was taken when the change began,
    // so this has no effect, while the end is read again as the change runs: halfway from (0, 0,
    // 0) to (0, 0, 8) is (0, 0, 4).
    markers["Begin"]->transform()->SetPosition(Vector3(100, 0, 0));
    markers["End"]->transform()->SetPosition(Vector3(0, 0, 8));
    Frames(2);
    ExpectNear(target->position(), Vector3(0, 0, 4));
    Frames(2);
    ExpectNear(target->position(), Vector3(0, 0, 8));
}

TEST_F(TransformerTest, AStoppedOrOrphanedChangeEndsWithoutItsCallback) {
    SimpleTransformer2* transformer = Transformer();
    int calls = 0;
    engine::RoutineHandle handle =
        transformer->Change(target, EOption::Position, 1.0f, "End", "Linear", [&calls] { ++calls; });
    // Five frames exceed the one-second duration, so a change that was still alive would have
    // called back by then.
    transformer->StopCoroutine(handle);
    Frames(5);
    EXPECT_EQ(calls, 0);

    transformer->Change(target, EOption::Position, 1.0f, "End", "Linear", [&calls] { ++calls; });
    engine::LogCapture log;
    // Losing the target ends the change with one logged exception. The count stays at 1 over five
    // frames, so the routine does not go on to fail again in each of them.
    engine::Object::Destroy(target->gameObject());
    Frames(5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.Count(LogType::Exception), 1u);
}

// ---- Bezier flights ----

TEST_F(TransformerTest, ABezierFlightPassesNearTheMiddleMarker) {
    SimpleTransformer2* transformer = Transformer();
    int calls = 0;
    transformer->ChangePositionBezier(target, EUpdateOption::Frame, 1.0f, "Top", "End", "Linear",
                                      [&calls] { ++calls; });
    // The target starts at the origin, and the middle marker pulls the path without lying on it:
    // at half time the height is 4, half of Top's 8.
    Frames(2);
    // start * 1/4 + middle * 1/2 + end * 1/4
    ExpectNear(target->position(), Vector3(4, 4, 2));
    Frames(2);
    ExpectNear(target->position(), Vector3(8, 0, 4));
    EXPECT_EQ(calls, 1);
}

TEST_F(TransformerTest, APhysicsStepFlightAdvancesByTheFixedStep) {
    SimpleTransformer2* transformer = Transformer();
    int calls = 0;
    transformer->ChangePositionBezier(target, EUpdateOption::PhysicsStep, 0.2f, "Top", "End", "Linear",
                                      [&calls] { ++calls; });
    // The flight moves with the fixed step and not with the frame. Two steps cover 0.1 of the 0.2
    // seconds, so it is halfway after a single frame.
    Frames(1, 0.1f);  // two steps of 0.05
    ExpectNear(target->position(), Vector3(4, 4, 2));
    EXPECT_EQ(calls, 0);
    Frames(1, 0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(TransformerTest, RangedFlightsEndWithinHalfTheRangeOfTheMarker) {
    SimpleTransformer2* transformer = Transformer();
    for (int seed = 1; seed <= 20; ++seed) {
        // Seeding in each round makes a failing offset repeatable, and twenty seeds sample the
        // spread more widely than one would.
        engine::Random::InitState(seed);
        target->SetPosition(Vector3::zero);
        // With a duration of 0 the target lands within the call, so just the end point is tested.
        // A range of 2 is the full width, allowing 1 to either side of x 8 and z 4; its zero on y
        // leaves the height exact.
        transformer->ChangeRangePositionBezier(target, EUpdateOption::Frame, 0.0f, "Top", Vector3(2, 0, 2), "End",
                                               Vector3(2, 0, 2), "Linear");
        const Vector3 p = target->position();
        EXPECT_LE(std::abs(p.x - 8.0f), 1.0f);
        EXPECT_LE(std::abs(p.z - 4.0f), 1.0f);
        EXPECT_EQ(p.y, 0.0f);
    }
}

// ---- Shake ----

TEST_F(TransformerTest, ShakeWithoutCountOrDurationDoesNotMove) {
    SimpleTransformer2* transformer = Transformer();
    target->SetPosition(Vector3(1, 2, 3));
    // A count of 0 comes first, then a duration of 0. Either alone must leave the target in place,
    // even though the range of 5 would make movement easy to see.
    transformer->Shake(target, 1.0f, 0, 5.0f);
    Frames(4, 0.1f);
    ExpectNear(target->position(), Vector3(1, 2, 3));
    transformer->Shake(target, 0.0f, 4, 5.0f);
    ExpectNear(target->position(), Vector3(1, 2, 3));
    Frames(2, 0.1f);
    ExpectNear(target->position(), Vector3(1, 2, 3));
    transformer->Shake(nullptr, 1.0f, 4, 5.0f);  // silently nothing
}

TEST_F(TransformerTest, ShakeStaysInTheHorizontalPlaneWithinRangeAndComesBack) {
    SimpleTransformer2* transformer = Transformer();
    const Vector3 origin(1, 2, 3);
    target->SetPosition(origin);
    transformer->Shake(target, 1.0f, 4, 2.0f);
    float farthest = 0.0f;
    // Twenty frames of 0.05 span the whole second, with the position sampled after each one, so an
    // excursion midway is caught as well.
    for (int frame = 0; frame < 20; ++frame) {
        Frames(1, 0.05f);
        const Vector3 p = target->position();
        EXPECT_NEAR(p.y, 2.0f, 1e-5f);
        farthest = std::max(farthest, Vector3::Distance(p, origin));
    }
    EXPECT_LE(farthest, 2.0f + 1e-4f);
    // Without this lower bound a shake that never moved would pass the other checks.
    EXPECT_GT(farthest, 0.1f);
    // Runs past the duration so that the shake has ended. The bound below works out at about 0.63,
    // well inside the range of 2.
    Frames(5, 0.05f);
    // Rests within one frame's travel of where it started, not snapped onto it.
    EXPECT_LE(Vector3::Distance(target->position(), origin), 2.0f * 0.5625f * 0.75f * 0.75f);
}

TEST_F(TransformerTest, AGrowingShakeWithRatioZeroNeverWritesNaN) {
    SimpleTransformer2* transformer = Transformer();
    // The last two arguments are the ratio of 0 and the flag that makes the shake grow instead of
    // fade.
    transformer->Shake(target, 1.0f, 3, 2.0f, 0.0f, false);
    // Twenty-five frames go beyond the one second, so the ending is covered too. Each frame is
    // checked because a bad value midway could be overwritten by a later one.
    for (int frame = 0; frame < 25; ++frame) {
        Frames(1, 0.05f);
        ASSERT_FALSE(std::isnan(target->position().x));
    }
}

}  // namespace
