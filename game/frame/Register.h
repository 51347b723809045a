#pragma once
namespace game {
// Registers the game frame's components and assets for scene files.
void RegisterFrameTypes();
}
