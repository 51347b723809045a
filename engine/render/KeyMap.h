#pragma once
// The window system's key numbers (GLFW) as the engine's key codes.
#include <optional>

#include "engine/input/Input.h"

namespace engine {

// The engine key for a GLFW key number, or none for keys the engine does not name.
std::optional<KeyCode> KeyCodeFromGlfw(int glfwKey);

}  // namespace engine
