#pragma once
namespace engine {
// Adds the input components (the joystick) to the type registry for scene files.
void RegisterInputTypes();
}
