#pragma once
// The ears of the scene, usually on the camera. One listener hears the scene: when more are enabled, the
// first one enabled does (with a warning). With none, nothing is heard; sources still play.
#include "engine/scene/Component.h"

namespace engine {

class AudioListener : public Component {
    ENGINE_TYPE(AudioListener)
public:
    // Master volume of everything heard, in [0, 1].
    static float volume;
    // Holds every source still (except those that ignore it); they keep their place and stay playing.
    static bool pause;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
