#pragma once
// Keyboard state per frame and the joystick direction. Hosts feed raw state; the frame loop samples
// it once at the start of each frame, so "pressed this frame" means the same thing to every reader.
#include <optional>
#include <string>

#include "engine/core/Vector2.h"

namespace engine {

enum class KeyCode {
    None = 0,
    Space, Escape, Return, Tab, Backspace,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftControl, RightControl,
    Count
};

std::optional<KeyCode> KeyCodeFromName(const std::string& name);
std::string KeyCodeName(KeyCode key);

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();

    // Host side: the raw state now.
    static void SetKeyState(KeyCode key, bool down);
    static void ReleaseAllKeys();
    // Host side: the direction fed by the on-screen joystick or a script; magnitude is clamped to 1.
    static void SetJoystickDirection(const Vector2& direction);
    // The frame's joystick direction (x right, y up the screen), magnitude 0 to 1.
    static Vector2 joystickDirection();

    // Frame loop: sample the raw state for this frame.
    static void BeginFrame();
    static void Reset();
};

}  // namespace engine
