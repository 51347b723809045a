/*
 * Drives a virtual stick at two levels: a bare Joystick fed pointer events by hand, and a
 * FloatingJoystick component that reads what the host passes to Input. PointerDown fixes the base,
 * PointerMove sets an offset that is divided by the radius and cut to length 1, and Update falls
 * back to its key query while no pointer is held. For the component, the result of Update goes
 * through Input::SetJoystickDirection and shows up only after a FrameLoop step. The component
 * tests use the global runtime, so their fixture resets it before and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/input/FloatingJoystick.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"
#include "engine/input/Register.h"
#include "engine/loop/FrameLoop.h"
#include "engine/loop/Runtime.h"
#include "engine/scene/FieldsJson.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// The set is captured by value, so the query stays usable after the call returns; kNoKeys relies
// on that.
std::function<bool(KeyCode)> Held(std::set<KeyCode> keys) {
    return [keys](KeyCode key) { return keys.count(key) != 0; };
}
const auto kNoKeys = Held({});

void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(JoystickTest, DragGivesDirectionAndMagnitudeUpToTheRadius) {
    struct Case {
        Vector2 pointer;
        Vector2 direction;
    };
    // (200, 200) is 100 right and 100 up from the base, about 141 long and past the radius of 50.
    // The clamp keeps the angle, which leaves sqrt(0.5) on both axes.
    const float h = std::sqrt(0.5f);
    // (130, 140) is the offset (30, 40), exactly 50 long, so it sits on the rim. (104.5, 100)
    // gives 4.5 / 50 = 0.09: small offsets count too, with no dead zone.
    const Case cases[] = {
        {{100, 100}, {0, 0}},      {{125, 100}, {0.5f, 0}},   {{150, 100}, {1, 0}},     {{400, 100}, {1, 0}},
        {{100, 60}, {0, -0.8f}},   {{130, 140}, {0.6f, 0.8f}}, {{200, 200}, {h, h}},   {{90, 95}, {-0.2f, -0.1f}},
        {{104.5f, 100}, {0.09f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer.ToString());
        Joystick stick(50);
        stick.PointerDown(100, 100);
        stick.PointerMove(c.pointer.x, c.pointer.y);
        ExpectNear(stick.Update(kNoKeys), c.direction);
        ExpectNear(stick.direction(), c.direction);
        EXPECT_LE(stick.direction().magnitude(), 1.0f + 1e-6f);
        ExpectNear(stick.basePosition(), {100, 100});
        // The knob stops at the rim: a pointer at x = 400 leaves it at 150. Scaling by 50 also
        // scales the rounding error, hence the looser tolerance.
        ExpectNear(stick.knobPosition(), Vector2(100, 100) + c.direction * 50, 1e-3f);
    }
}

TEST(JoystickTest, KeysGiveUnitDirections) {
    struct Case {
        std::set<KeyCode> keys;
        Vector2 direction;
    };
    const float h = std::sqrt(0.5f);
    using K = KeyCode;
    // Opposite keys cancel before the length is made 1, so A, D and W give (0, 1), and W with
    // UpArrow counts as one push.
    const Case cases[] = {
        {{}, {0, 0}},
        {{K::W}, {0, 1}},           {{K::UpArrow}, {0, 1}},
        {{K::S}, {0, -1}},          {{K::DownArrow}, {0, -1}},
        {{K::A}, {-1, 0}},          {{K::LeftArrow}, {-1, 0}},
        {{K::D}, {1, 0}},           {{K::RightArrow}, {1, 0}},
        {{K::W, K::D}, {h, h}},     {{K::LeftArrow, K::DownArrow}, {-h, -h}},
        {{K::W, K::S}, {0, 0}},     {{K::A, K::D, K::W}, {0, 1}},
        {{K::W, K::UpArrow}, {0, 1}}, {{K::Space, K::M}, {0, 0}},
    };
    for (const Case& c : cases) {
        Joystick stick;
        ExpectNear(stick.Update(Held(c.keys)), c.direction);
    }
}

TEST(JoystickTest, LetterKeysCanBeLeftToTheGame) {
    Joystick stick;
    stick.letterKeys = false;
    ExpectNear(stick.Update(Held({KeyCode::W, KeyCode::S})), {0, 0});
    // If S still counted, the result would be (h, -h).
    ExpectNear(stick.Update(Held({KeyCode::S, KeyCode::RightArrow})), {1, 0});
}

TEST(JoystickTest, HeldPointerWinsOverKeysAndReleaseReturnsToZero) {
    Joystick stick(100);
    stick.PointerDown(10, 10);
    // A pointer resting on the base still blocks the keys, so the answer is zero and not (0, 1).
    ExpectNear(stick.Update(Held({KeyCode::W})), {0, 0});
    stick.PointerMove(60, 10);
    ExpectNear(stick.Update(Held({KeyCode::W})), {0.5f, 0});
    stick.PointerUp();
    EXPECT_FALSE(stick.isPointerHeld());
    // Release clears the direction at once, before the next Update.
    ExpectNear(stick.direction(), {0, 0});
    ExpectNear(stick.Update(kNoKeys), {0, 0});
    ExpectNear(stick.Update(Held({KeyCode::W})), {0, 1});
    ExpectNear(stick.Update(kNoKeys), {0, 0});
}

TEST(JoystickTest, NewPressPutsTheBaseWhereItLands) {
    Joystick stick(50);
    stick.PointerDown(100, 100);
    stick.PointerMove(150, 100);
    stick.PointerUp();
    stick.PointerDown(300, 20);
    EXPECT_TRUE(stick.isPointerHeld());
    ExpectNear(stick.direction(), {0, 0});
    stick.PointerMove(300, 45);
    ExpectNear(stick.direction(), {0, 0.5f});
    ExpectNear(stick.basePosition(), {300, 20});
}

TEST(JoystickTest, StrayAndBrokenEventsChangeNothing) {
    Joystick stick(50);
    stick.PointerMove(500, 500);  // hover without a press
    ExpectNear(stick.Update(kNoKeys), {0, 0});
    stick.PointerDown(NAN, 10);
    EXPECT_FALSE(stick.isPointerHeld());
    stick.PointerDown(100, 100);
    stick.PointerMove(125, 100);
    // A broken move is dropped whole, leaving the last good offset of 25 / 50.
    stick.PointerMove(INFINITY, NAN);
    ExpectNear(stick.direction(), {0.5f, 0});
    stick.PointerUp();
    stick.PointerUp();
    ExpectNear(stick.direction(), {0, 0});
    // A null key query is accepted and means no keys.
    ExpectNear(stick.Update(nullptr), {0, 0});
}

TEST(JoystickTest, RadiusMustBePositive) {
    for (float radius : {0.0f, -5.0f, NAN, INFINITY}) EXPECT_THROW(Joystick{radius}, std::invalid_argument);
    Joystick stick(10);
    EXPECT_THROW(stick.SetRadius(0), std::invalid_argument);
    // A refused radius leaves the old one in force. With 20 set afterwards, a drag of 10 gives
    // 0.5.
    EXPECT_EQ(stick.radius(), 10.0f);
    stick.SetRadius(20);
    stick.PointerDown(0, 0);
    stick.PointerMove(10, 0);
    ExpectNear(stick.direction(), {0.5f, 0});
}

class FloatingJoystickTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRuntime();
        RegisterInputTypes();
    }
    void TearDown() override { ResetRuntime(); }
};

TEST_F(FloatingJoystickTest, ReadsTheFramesDirectionFedByTheHost) {
    EXPECT_TRUE(TypeRegistry::Get().Has("FloatingJoystick"));
    auto* joystick = GameObject::Create("Joystick")->AddComponent<FloatingJoystick>();
    // Sharing the component's radius, 100 by default, makes the drag of (30, -40) come out as
    // (0.3, -0.4).
    Joystick stick(joystick->radius());
    stick.PointerDown(200, 200);
    stick.PointerMove(230, 160);
    Input::SetJoystickDirection(stick.Update(kNoKeys));
    // Sampled at the start of the next frame, like every input.
    EXPECT_EQ(joystick->Horizontal(), 0.0f);
    FrameLoop::Get().Step(0.02f);
    EXPECT_NEAR(joystick->Horizontal(), 0.3f, 1e-5f);
    EXPECT_NEAR(joystick->Vertical(), -0.4f, 1e-5f);
    stick.PointerUp();
    Input::SetJoystickDirection(stick.Update(kNoKeys));
    FrameLoop::Get().Step(0.02f);
    ExpectNear(joystick->Direction(), {0, 0});
}

TEST_F(FloatingJoystickTest, RadiusIsSceneSetAndChecked) {
    // Detached, the object stays out of the world until Attach, so its fields can be set first.
    GameObject* object = GameObject::CreateDetached("Joystick");
    auto* joystick = object->AddComponent<FloatingJoystick>();
    ApplyFields(*joystick, {{"_radius", 180}});
    EXPECT_EQ(joystick->radius(), 180.0f);
    GameObject* clone = World::Get().Instantiate(*object);
    EXPECT_EQ(clone->GetComponent<FloatingJoystick>()->radius(), 180.0f);

    LogCapture log;
    ApplyFields(*joystick, {{"_radius", -3}});
    World::Get().Attach(object);
    EXPECT_TRUE(log.Contains(LogType::Error, "_radius"));
    // A bad radius is logged by field name and replaced by the default, not by the earlier 180.
    EXPECT_EQ(joystick->radius(), 100.0f);
}

}  // namespace
}  // namespace engine
