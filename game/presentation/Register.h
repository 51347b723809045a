#pragma once
namespace game {
// Adds the presentation's components (camera shots, guidance arrow and markers, money HUD, sound
// effects) for scene files.
void RegisterPresentationTypes();
// Registers the headless snapshot sections "camera" and "audio".
void RegisterPresentationSnapshot();
}  // namespace game
