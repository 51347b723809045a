// What the window's keys and pointer become in Input.
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/loop/Runtime.h"
#include "engine/render/KeyMap.h"
#include "engine/render/WindowInput.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/view/Screen.h"

namespace engine {
namespace {

// An empty optional stands for a key the game does not know; Caps Lock and GLFW's unknown key must
// give that and not some default key.
TEST(KeyMap, NamesTheGameKeysAndNothingElse) {
    const struct {
        int glfw;
        std::optional<KeyCode> key;
    } cases[] = {
        {GLFW_KEY_A, KeyCode::A},           {GLFW_KEY_S, KeyCode::S},         {GLFW_KEY_Z, KeyCode::Z},
        {GLFW_KEY_0, KeyCode::Alpha0},      {GLFW_KEY_2, KeyCode::Alpha2},    {GLFW_KEY_9, KeyCode::Alpha9},
        {GLFW_KEY_KP_0, KeyCode::Keypad0},  {GLFW_KEY_KP_4, KeyCode::Keypad4}, {GLFW_KEY_SPACE, KeyCode::Space},
        {GLFW_KEY_M, KeyCode::M},           {GLFW_KEY_ESCAPE, KeyCode::Escape}, {GLFW_KEY_F11, KeyCode::F11},
        {GLFW_KEY_UP, KeyCode::UpArrow},    {GLFW_KEY_LEFT, KeyCode::LeftArrow}, {GLFW_KEY_LEFT_SHIFT, KeyCode::LeftShift},
        {GLFW_KEY_RIGHT_SHIFT, KeyCode::RightShift}, {GLFW_KEY_CAPS_LOCK, std::nullopt}, {GLFW_KEY_UNKNOWN, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(KeyCodeFromGlfw(c.glfw), c.key) << "GLFW key " << c.glfw;
}

// Input is static and outlives a test, so the runtime is reset on both sides of each one. The
// WindowInput is a member and starts new with every test.
class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override { ResetRuntime(); }
    void TearDown() override { ResetRuntime(); }
    // One frame as the host runs it: the window's state into Input, then the loop samples it.
    void Frame() {
        // The order matters: the window hands its state over first, so that the sampling after it
        // sees this frame's keys and not those of the frame before.
        input.BeginFrame();
        Input::BeginFrame();
    }
    WindowInput input;
};

// S has two meanings. Alone it is a walking key and shows up only in the joystick direction, never
// as a held key.
TEST_F(WindowInputTest, PlainSWalksDownWithoutTheDebugKey) {
    input.KeyEvent(KeyCode::S, true);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::S));
    EXPECT_FLOAT_EQ(Input::joystickDirection().y, -1.0f);
}

TEST_F(WindowInputTest, ShiftSIsTheDebugKeyAndDoesNotWalk) {
    // Shift goes down first, so that S is pressed while Shift is held.
    input.KeyEvent(KeyCode::LeftShift, true);
    input.KeyEvent(KeyCode::S, true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::S));
    EXPECT_EQ(Input::joystickDirection().sqrMagnitude(), 0.0f);
    // Letting go of Shift keeps the debug key held until S itself is released.
    input.KeyEvent(KeyCode::LeftShift, false);
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::S));
    input.KeyEvent(KeyCode::S, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::S));
}

// Both events arrive before a frame samples them, so looking only at the state at frame time would
// miss the tap. The press has to be kept: down in the first frame, up in the second, gone in the
// third.
TEST_F(WindowInputTest, ATapBetweenTwoFramesIsSeenForOneFrame) {
    for (KeyCode key : {KeyCode::Space, KeyCode::M, KeyCode::Alpha1, KeyCode::Keypad3}) {
        input.KeyEvent(key, true);
        input.KeyEvent(key, false);
        Frame();
        EXPECT_TRUE(Input::GetKeyDown(key)) << KeyCodeName(key);
        Frame();
        EXPECT_TRUE(Input::GetKeyUp(key)) << KeyCodeName(key);
        Frame();
        EXPECT_FALSE(Input::GetKey(key)) << KeyCodeName(key);
    }
}

TEST_F(WindowInputTest, DragGivesADirectionAndAnIdleJoystickLeavesOthersAlone) {
    input.PointerDown(100, 100);
    // Twice the radius is further than the stick reaches, so the direction is held at length 1 and
    // does not become 2.
    input.PointerMove(100 + 2 * Joystick::kDefaultRadius, 100);
    Frame();
    EXPECT_FLOAT_EQ(Input::joystickDirection().x, 1.0f);
    input.PointerUp();
    Frame();
    EXPECT_EQ(Input::joystickDirection().sqrMagnitude(), 0.0f) << "released: back to rest once";
    // A script or a bot sets a direction; the idle joystick must not reset it every frame.
    Input::SetJoystickDirection(Vector2(0.0f, 0.5f));
    Frame();
    Frame();
    EXPECT_FLOAT_EQ(Input::joystickDirection().y, 0.5f);
}

// W feeds the joystick and Space is an ordinary key, so both kinds of held input are covered. No
// key-up is sent for either: the release comes from FocusLost alone.
TEST_F(WindowInputTest, LosingFocusReleasesEverything) {
    input.KeyEvent(KeyCode::W, true);
    input.KeyEvent(KeyCode::Space, true);
    Frame();
    ASSERT_TRUE(Input::GetKey(KeyCode::Space));
    input.FocusLost();
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    EXPECT_EQ(Input::joystickDirection().sqrMagnitude(), 0.0f);
}

TEST_F(WindowInputTest, JoystickRadiusIgnoresNonsense) {
    // A negative radius is dropped and the default stays, while a usable one is taken as it is.
    input.SetJoystickRadius(-5.0f);
    EXPECT_FLOAT_EQ(input.joystick().radius(), Joystick::kDefaultRadius);
    input.SetJoystickRadius(60.0f);
    EXPECT_FLOAT_EQ(input.joystick().radius(), 60.0f);
}

// The window's pointer and keyboard on the interface: what the interface takes is not a touch on the
// joystick; typed characters, Backspace and Return reach the selected field.
class WindowInterfaceTest : public WindowInputTest {
protected:
    // The runtime is reset before the canvas is made, so the canvas belongs to the fresh scene.
    void SetUp() override {
        WindowInputTest::SetUp();
        Screen::ResetToDefaults();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override {
        WindowInputTest::TearDown();
        Screen::ResetToDefaults();
    }
    // A 200 x 200 element with a picture at the screen's centre (540, 960).
    GameObject* Element(const std::string& name) {
        GameObject* object = GameObject::Create(name);
        object->transform()->SetParent(canvas->transform(), false);
        object->AddComponent<RectTransform>()->SetSizeDelta({200, 200});
        object->AddComponent<Image>();
        return object;
    }
    GameObject* canvas = nullptr;
};

TEST_F(WindowInterfaceTest, WhatTheInterfaceTakesDoesNotMoveTheJoystick) {
    struct Case {
        const char* name;
        const char* handler;  // "" for a plain picture
        bool joystick;
    };
    const Case cases[] = {{"a plain picture", "", true}, {"a button", "Button", false}, {"a scroll view", "ScrollRect", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework calls SetUp once per test, so each case rebuilds the scene by hand
        // and canvas then points at the new one. The input member is not renewed, which is why
        // every pass must end with its pointer released.
        ResetRuntime();
        SetUp();
        GameObject* element = Element("Element");
        int clicks = 0;
        if (std::string(c.handler) == "Button") element->AddComponent<Button>()->AddClickListener([&] { ++clicks; });
        if (std::string(c.handler) == "ScrollRect") element->AddComponent<ScrollRect>();
        input.PointerDown(540, 960);
        // The element reaches 100 to either side of its centre, so the move leaves it as long as
        // the default radius is above 50. The missing click checked below depends on that.
        input.PointerMove(540 + 2 * Joystick::kDefaultRadius, 960);
        Frame();
        // The comparison works both ways: a plain picture must let the drag through, a button or
        // scroll view must keep it from the joystick.
        EXPECT_EQ(Input::joystickDirection().x > 0.5f, c.joystick);
        EXPECT_EQ(input.joystick().isPointerHeld(), c.joystick);
        input.PointerUp();
        Frame();
        EXPECT_EQ(clicks, 0) << "released off the element: no click";
        EXPECT_NE(EventSystem::current(), nullptr) << "made at the first press";
    }
    // The scroll view of the last case is still at this spot. The button is made after it and is
    // the one that gets the press.
    GameObject* button = Element("Button");
    int clicks = 0;
    button->AddComponent<Button>()->AddClickListener([&] { ++clicks; });
    // No frame runs between these events and the check: the click is delivered inside PointerUp
    // itself.
    input.PointerDown(540, 960);
    input.PointerUp();
    EXPECT_EQ(clicks, 1);
    input.PointerDown(540, 960);
    // Losing the focus between press and release drops the press, so the late PointerUp finds
    // nothing to click and the count stays at 1.
    input.FocusLost();
    input.PointerUp();
    EXPECT_EQ(clicks, 1) << "a press the focus takes along is no click";
    EventSystem::current()->SetEnabled(false);
    input.PointerDown(540, 960);
    input.PointerUp();
    EXPECT_EQ(clicks, 1) << "nothing gets through a disabled dispatcher";
}

TEST_F(WindowInterfaceTest, TypedCharactersBackspaceAndReturnEditTheSelectedField) {
    GameObject* object = Element("Field");
    InputField* field = object->AddComponent<InputField>();
    std::vector<std::string> ended;
    field->AddEndEditListener([&](const std::string& text) { ended.push_back(text); });
    // A click selects the field. That has to come first, since what is typed goes to the selected
    // field.
    input.PointerDown(540, 960);
    input.PointerUp();
    ASSERT_TRUE(field->isFocused());
    // Text comes in as code points through Character, while editing keys come through KeyEvent; a
    // typed letter needs no key event here.
    for (char32_t c : std::u32string(U"abc")) input.Character(c);
    input.KeyEvent(KeyCode::Backspace, true);
    input.KeyEvent(KeyCode::Backspace, false);
    // The press of Return alone ends the edit, with no release and no frame. Comparing the whole
    // list below also shows that the listener ran exactly once, with the text after Backspace.
    input.KeyEvent(KeyCode::Return, true);
    EXPECT_EQ(field->text(), "ab");
    EXPECT_EQ(ended, std::vector<std::string>{"ab"});
}

}  // namespace
}  // namespace engine
