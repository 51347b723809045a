#pragma once
// Labels and markers that face the camera: LookAtCamera follows the scene's main camera, LookAtCam the
// camera manager's. Both copy the camera's forward direction every frame.
#include "engine/scene/GameObject.h"

namespace game {

class LookAtCamera final : public engine::Component {
    ENGINE_TYPE(LookAtCamera)
public:
    void Update() override;
};

class LookAtCam final : public engine::Component {
    ENGINE_TYPE(LookAtCam)
public:
    void Update() override;
};

}  // namespace game
