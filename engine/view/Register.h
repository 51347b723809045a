#pragma once
namespace engine {
// Adds the camera types (Camera, VirtualCamera, CameraBrain) to the type registry for scene files.
void RegisterViewTypes();
}
