/*
 * Passes zone events on to the audio and camera managers. The singleton is looked up on each call
 * instead of being kept, so a manager that comes or goes between calls is handled.
 */
#include "game/zones/Feedback.h"

#include "game/presentation/AudioManager.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/ObjectArrowControl.h"

namespace game::feedback {

void StartMoneySound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMoneyFlySFX();
}

void StopMoneySound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->StopMoneyAudio();
}

void PlayOnce(int sfx) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayAudioOnce(sfx);
}

engine::Camera* SceneCamera() {
    const CameraManager* cameras = CameraManager::Instance();
    // Null means either no manager or a manager without a scene camera, so callers have to test
    // the result.
    return cameras ? cameras->Cam() : nullptr;
}

void TurnOffMarker(engine::GameObject& object) {
    if (ObjectArrowControl* marker = object.GetComponent<ObjectArrowControl>()) marker->TurnOffArrow();
}

}  // namespace game::feedback
