/*
 * Each frame both components hand their camera's forward direction to a CameraFacing, which
 * remembers its last turn and so touches the transform only when something has changed.
 */
#include "game/presentation/LookAtCamera.h"

#include "engine/view/Camera.h"
#include "game/presentation/CameraManager.h"

namespace game {

void CameraFacing::Face(engine::Transform& transform, const engine::Vector3& forward) {
    // Compared exactly: any change at all turns again.
    const bool sameForward = forward.x == forward_.x && forward.y == forward_.y && forward.z == forward_.z;
    if (turned_ && sameForward && transform.worldVersion() == turnedAt_) return;
    transform.SetForward(forward);
    forward_ = forward;
    // Read after SetForward, so the stored stamp includes this turn and does not itself count as a
    // change next frame.
    turnedAt_ = transform.worldVersion();
    turned_ = true;
}

void LookAtCamera::Update() {
    if (const engine::Camera* cam = engine::Camera::main()) facing_.Face(*transform(), cam->transform()->forward());
}

void LookAtCam::Update() {
    const CameraManager* manager = CameraManager::Instance();
    if (const engine::Camera* cam = manager ? manager->Cam() : nullptr)
        facing_.Face(*transform(), cam->transform()->forward());
}

}  // namespace game
