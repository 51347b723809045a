/*
 * Turns objects parallel to the view direction rather than towards the camera's position, so
 * labels at the screen edge are not skewed; without a camera the last rotation stays.
 */
#include "game/presentation/LookAtCamera.h"

#include "engine/view/Camera.h"
#include "game/presentation/CameraManager.h"

namespace game {

void LookAtCamera::Update() {
    if (const engine::Camera* cam = engine::Camera::main()) transform()->SetForward(cam->transform()->forward());
}

void LookAtCam::Update() {
    const CameraManager* manager = CameraManager::Instance();
    if (const engine::Camera* cam = manager ? manager->Cam() : nullptr) transform()->SetForward(cam->transform()->forward());
}

}  // namespace game
