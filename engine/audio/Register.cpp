/*
 * Connects audio to the engine's registries: both component types become known to TypeRegistry,
 * and Resources hands .wav files to AudioClip::LoadFromFile.
 */
#include "engine/audio/Register.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

void RegisterAudioTypes() {
    TypeRegistry::Get().Add<AudioSource>();
    TypeRegistry::Get().Add<AudioListener>();
    Resources::RegisterLoader(".wav", [](const std::filesystem::path& file) -> std::unique_ptr<Object> {
        return AudioClip::LoadFromFile(file);
    });
}

}  // namespace engine
