/*
 * Translates GLFW key numbers into engine key codes, by offset for the letter, digit, keypad digit
 * and function key runs, and one by one for the rest.
 */
#include "engine/render/KeyMap.h"

#include <GLFW/glfw3.h>

namespace engine {

namespace {
// Right only while the KeyCode names of a run are consecutive and in GLFW's order: GLFW_KEY_C is 2
// steps from A and must land on KeyCode::C.
KeyCode Offset(KeyCode first, int steps) { return static_cast<KeyCode>(static_cast<int>(first) + steps); }
}  // namespace

std::optional<KeyCode> KeyCodeFromGlfw(int key) {
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return Offset(KeyCode::A, key - GLFW_KEY_A);
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return Offset(KeyCode::Alpha0, key - GLFW_KEY_0);
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) return Offset(KeyCode::Keypad0, key - GLFW_KEY_KP_0);
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return Offset(KeyCode::F1, key - GLFW_KEY_F1);
    switch (key) {
        case GLFW_KEY_SPACE: return KeyCode::Space;
        case GLFW_KEY_ESCAPE: return KeyCode::Escape;
        case GLFW_KEY_ENTER: return KeyCode::Return;
        // Both Enter keys give Return, so the game cannot tell them apart.
        case GLFW_KEY_KP_ENTER: return KeyCode::Return;
        case GLFW_KEY_TAB: return KeyCode::Tab;
        case GLFW_KEY_BACKSPACE: return KeyCode::Backspace;
        case GLFW_KEY_UP: return KeyCode::UpArrow;
        case GLFW_KEY_DOWN: return KeyCode::DownArrow;
        case GLFW_KEY_LEFT: return KeyCode::LeftArrow;
        case GLFW_KEY_RIGHT: return KeyCode::RightArrow;
        case GLFW_KEY_LEFT_SHIFT: return KeyCode::LeftShift;
        case GLFW_KEY_RIGHT_SHIFT: return KeyCode::RightShift;
        case GLFW_KEY_LEFT_CONTROL: return KeyCode::LeftControl;
        case GLFW_KEY_RIGHT_CONTROL: return KeyCode::RightControl;
        // Also takes GLFW_KEY_UNKNOWN and function keys beyond F12.
        default: return std::nullopt;
    }
}

}  // namespace engine
