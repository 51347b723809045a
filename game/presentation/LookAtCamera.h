#pragma once
// Labels and markers that face the camera: LookAtCamera follows the scene's main camera, LookAtCam the
// camera manager's. Both copy the camera's forward direction every frame.
#include <cstdint>

#include "engine/scene/GameObject.h"

namespace game {

// Turns a transform to a camera's forward direction, skipping the turn when neither the direction nor
// the transform (or its parents) changed since the last one: it would give the very same rotation.
class CameraFacing {
public:
    void Face(engine::Transform& transform, const engine::Vector3& forward);

private:
    bool turned_ = false;
    engine::Vector3 forward_;
    std::uint64_t turnedAt_ = 0;  // the transform's world stamp right after the last turn
};

class LookAtCamera final : public engine::Component {
    ENGINE_TYPE(LookAtCamera)
public:
    void Update() override;

private:
    CameraFacing facing_;
};

class LookAtCam final : public engine::Component {
    ENGINE_TYPE(LookAtCam)
public:
    void Update() override;

private:
    CameraFacing facing_;
};

}  // namespace game
