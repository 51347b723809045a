#pragma once
namespace engine {
// Adds AudioSource and AudioListener to the type registry and the ".wav" loader to Resources.
void RegisterAudioTypes();
}  // namespace engine
