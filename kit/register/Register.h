#pragma once
namespace kit {
// Adds the kit's scene components to the type registry: KSystem, KPool, KView, KViewButton, KSoundFX,
// KMusicPlayer, UIImageURL, UIProgress, UITextCount, UIStar and UIStarAnim.
void RegisterKitTypes();
}  // namespace kit
