#pragma once
// What the window's keyboard and pointer mean to the game, kept apart from the window system so that
// the rules can be tested without a display.
//
// Keys: every key the engine names reaches Input as it is held, with two rules:
//  - a key pressed and released between two frames is still seen held for one frame, so a quick tap
//    is never lost;
//  - S walks down (W A S D and the arrows steer the joystick), and S is also the game's debug key that
//    runs time 20 times faster while held. Plain S only walks; Shift+S is the debug key: Input sees S
//    held while an S pressed with a Shift down stays down, and that S does not walk.
// Pointer: the interface's event dispatcher (EventSystem) hears every press, move and release; a press
// is a finger on the on-screen joystick unless an interface element with a pointer handler (a button,
// a scroll view, an input field) took it. Typed characters, Backspace and Return go to the dispatcher
// for the selected element. The joystick direction is handed to Input only while the
// joystick is in use and once when it comes to rest, so a scripted or bot direction is not overwritten
// by an idle joystick.
#include <array>

#include "engine/core/Vector2.h"
#include "engine/input/Input.h"
#include "engine/input/Joystick.h"

namespace engine {

class WindowInput {
public:
    void KeyEvent(KeyCode key, bool down);
    // Screen pixels, origin at the bottom left.
    void PointerDown(float x, float y);
    void PointerMove(float x, float y);
    void PointerUp();
    // A typed character (a Unicode code point).
    void Character(char32_t character);
    // The window lost the keyboard: nothing stays held.
    void FocusLost();

    // Once per frame, before it runs: feeds the keys and the joystick into Input.
    void BeginFrame();

    const Joystick& joystick() const { return joystick_; }
    // A radius that is not a positive number is ignored.
    void SetJoystickRadius(float radius);
    // Whether the window holds the key (as pressed by the player, before the rules above).
    bool IsPhysicallyHeld(KeyCode key) const { return physical_[Index(key)]; }

private:
    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
    bool ShiftHeld() const;
    bool Wanted(KeyCode key) const;

    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    std::array<bool, kKeys> physical_{};
    std::array<bool, kKeys> tapped_{};  // went down since the last frame began
    std::array<bool, kKeys> fed_{};     // what Input was last told
    bool debugS_ = false;               // the S held now was pressed with a Shift: the debug key
    Joystick joystick_;
    bool joystickWasActive_ = false;
    bool interfacePointer_ = false;  // the press down now was taken by the interface
};

}  // namespace engine
