/*
 * Runs each shot as a coroutine that locks the player, waits out a delay, makes a camera live,
 * waits again and puts it back. Shots of scene objects toggle the object's active state, while the
 * two first-arrival shots share one virtual camera, aimed through Follow and switched through
 * Priority. The entry points that start the routines check the camera and log if it is missing.
 */
#include "game/presentation/CameraManager.h"

#include "engine/core/Log.h"
#include "game/player/PlayerManager.h"

namespace game {

using engine::Ref;

void CameraManager::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_cam", _cam);
    v("_firstSpawnCam", _firstSpawnCam);
    v("_firstNurseCam", _firstNurseCam);
}

void CameraManager::Awake() {
    Singleton<CameraManager>::Awake();
    // An instance the base did not register stops here, so its missing references are not
    // reported.
    if (!IsRegistered()) return;
    const std::string where = "CameraManager on '" + gameObject()->name + "': ";
    if (!_cam) engine::Debug::LogError(where + "_cam is not set; screen projections and canvases have no camera");
    if (!_firstSpawnCam) engine::Debug::LogError(where + "_firstSpawnCam is not set; first-arrival shots are skipped");
    if (!_firstNurseCam) engine::Debug::LogError(where + "_firstNurseCam is not set; the nurse camera is left out");
}

void CameraManager::SetCanControl(bool canControl) {
    // Shots only lock the player out; without a player manager there is nobody to lock.
    if (PlayerManager* player = PlayerManager::Instance()) player->SetCanControl(canControl);
}

void CameraManager::TriggerSwitchCam(engine::GameObject* cam, float waitDuration, float delay) {
    if (!cam) {
        engine::Debug::LogError("CameraManager.TriggerSwitchCam: no camera object given; the cut is skipped");
        return;
    }
    StartCoroutine(SwitchCam(cam, waitDuration, delay));
}

void CameraManager::SetFirstSpawn(engine::Transform* follow, float duration, float delay) {
    if (!_firstSpawnCam) {
        engine::Debug::LogError("CameraManager.SetFirstSpawn: _firstSpawnCam is not set; the shot is skipped");
        return;
    }
    // Follow changes at once, not after `delay`, so a call made while an earlier shot still runs
    // turns that shot to the new target too.
    _firstSpawnCam->Follow = follow;
    StartCoroutine(FirstCam(_firstSpawnCam, duration, delay));
}

void CameraManager::SetFirstAmbulance(engine::Transform* follow, float duration, float delay,
                                      engine::Transform* /*nurseTransform*/) {
    if (!_firstSpawnCam) {
        engine::Debug::LogError("CameraManager.SetFirstAmbulance: _firstSpawnCam is not set; the shot is skipped");
        return;
    }
    _firstSpawnCam->Follow = follow;
    StartCoroutine(FirstAmbulanceCam(_firstSpawnCam, duration, delay));
}

// The lock covers the delay as well as the shot: a delay of 0.5 and a wait of 2 keep the player
// still for about 2.5 seconds.
engine::Routine CameraManager::SwitchCam(Ref<engine::GameObject> cam, float waitDuration, float delay) {
    SetCanControl(false);
    co_await engine::WaitForSeconds(delay);
    // Tested again after each wait, since the object can be destroyed while the routine sleeps;
    // control still comes back at the end.
    if (cam) cam->SetActive(true);
    co_await engine::WaitForSeconds(waitDuration);
    if (cam) cam->SetActive(false);
    SetCanControl(true);
}

engine::Routine CameraManager::FirstCam(Ref<engine::VirtualCamera> cam, float waitDuration, float delay) {
    // Ends the hold that FirstAmbulanceCam leaves behind. Without it the view would go back to the
    // nurse camera after this shot, because 19 outranks the idle 1.
    if (_firstNurseCam && _firstNurseCam->Priority > IDLE_PRIORITY) _firstNurseCam->Priority = IDLE_PRIORITY;
    SetCanControl(false);
    co_await engine::WaitForSeconds(delay);
    if (cam) cam->Priority = SHOT_PRIORITY;
    co_await engine::WaitForSeconds(waitDuration);
    if (cam) cam->Priority = IDLE_PRIORITY;
    SetCanControl(true);
}

engine::Routine CameraManager::FirstAmbulanceCam(Ref<engine::VirtualCamera> cam, float waitDuration, float delay) {
    SetCanControl(false);
    co_await engine::WaitForSeconds(delay);
    if (cam) cam->Priority = SHOT_PRIORITY;
    co_await engine::WaitForSeconds(waitDuration);
    if (cam) cam->Priority = IDLE_PRIORITY;
    // Raised straight after the shot camera drops, with no wait between, so the view passes from
    // 20 to 19 without a frame at the player's camera.
    if (_firstNurseCam) _firstNurseCam->Priority = NURSE_PRIORITY;
    // Control stays off: the nurse camera holds the view until the nurse's first pickup shot ends.
}

}  // namespace game
