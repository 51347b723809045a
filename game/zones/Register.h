#pragma once
namespace game {
// Adds the zone, money-stack, unlock and progression components for scene files.
void RegisterZoneTypes();
// Registers the headless snapshot sections "zones", "stacks" and "progression".
void RegisterZoneSnapshot();
}  // namespace game
