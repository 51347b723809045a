#pragma once
namespace game {
// Adds the player's components (PlayerControl, PlayerManager, StackObject) for scene files.
void RegisterPlayerTypes();
// Registers the headless snapshot section "player".
void RegisterPlayerSnapshot();
}  // namespace game
