#include "game/presentation/CameraDirectControl.h"

#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/presentation/CameraManager.h"

namespace game {

void CameraDirectControl::Fields(engine::FieldVisitor& v) {
    Component::Fields(v);
    v("_isStart", _isStart);
    v("_camToDirect", _camToDirect);
    v("_waitDuration", _waitDuration);
    v("_delay", _delay);
}

void CameraDirectControl::Methods(engine::MethodTable& m) {
    Component::Methods(m);
    m.Add("SwitchCam", &CameraDirectControl::SwitchCam);
}

void CameraDirectControl::Start() {
    if (!_isStart) SwitchCam();
}

std::string CameraDirectControl::Key() const { return gameObject()->name + KEY_SUFFIX; }

void CameraDirectControl::SwitchCam() {
    const std::string key = Key();
    if (engine::PlayerPrefs::HasKey(key)) return;
    // Both checks leave the key unstored, so the cut is still due once the scene is put right.
    if (!_camToDirect) {
        engine::Debug::LogError("CameraDirectControl on '" + gameObject()->name +
                                "': _camToDirect is not set; the camera cut is skipped");
        return;
    }
    CameraManager* manager = CameraManager::Instance();
    if (!manager) {
        engine::Debug::LogError("CameraDirectControl on '" + gameObject()->name +
                                "': no CameraManager in the scene; the camera cut is skipped");
        return;
    }
    // On the camera manager, so the cut finishes even if this object is hidden meanwhile.
    manager->StartCoroutine(manager->SwitchCam(_camToDirect, _waitDuration, _delay));
    engine::PlayerPrefs::SetInt(key, 1);
}

}  // namespace game
