/*
 * Adds listeners to AudioSystem's list when they are enabled, removes them when disabled, and
 * defines the shared settings.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

float AudioListener::volume = 1.0f;
bool AudioListener::pause = false;

void AudioListener::OnEnable() { AudioSystem::Get().Add(this); }

void AudioListener::OnDisable() { AudioSystem::Get().Remove(this); }

}  // namespace engine
