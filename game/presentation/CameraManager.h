#pragma once
// Directs the short camera shots that show something new (first arrivals, newly unlocked places) and
// hands out the scene camera. While a shot runs the player cannot move. Shots run as routines on this
// manager, so they finish even when whoever asked for them is hidden.
#include "engine/scene/GameObject.h"
#include "engine/view/Camera.h"
#include "engine/view/VirtualCamera.h"
#include "game/frame/Singleton.h"

namespace game {

class CameraManager final : public Singleton<CameraManager> {
    ENGINE_TYPE(CameraManager)
public:
    // A shot camera while it is live.
    static constexpr int SHOT_PRIORITY = 20;
    // The nurse camera while it holds the view after the first ambulance.
    static constexpr int NURSE_PRIORITY = 19;
    // Out of the way: below the player's follow camera.
    static constexpr int IDLE_PRIORITY = 1;

    void Fields(engine::FieldVisitor& v) override;
    void Awake() override;

    // The scene camera, for screen projections and world-space canvases; null when the scene gives none.
    engine::Camera* Cam() const { return _cam.get(); }
    engine::VirtualCamera* FirstSpawnCam() const { return _firstSpawnCam.get(); }
    engine::VirtualCamera* FirstNurseCam() const { return _firstNurseCam.get(); }

    // Starts SwitchCam(cam, waitDuration, delay) on this manager.
    void TriggerSwitchCam(engine::GameObject* cam, float waitDuration, float delay);
    // The shot camera follows `follow`; starts FirstCam on it.
    void SetFirstSpawn(engine::Transform* follow, float duration, float delay);
    // The shot camera follows `follow`; starts FirstAmbulanceCam on it. `nurseTransform` is not used:
    // the nurse camera frames the nurse as the scene sets it up.
    void SetFirstAmbulance(engine::Transform* follow, float duration, float delay, engine::Transform* nurseTransform);

    // The shot routines. Each writes only its own steps; when shots overlap the last write wins.
    // Control off, wait `delay`; show `cam`, wait `waitDuration`; hide `cam`, control back on.
    engine::Routine SwitchCam(engine::Ref<engine::GameObject> cam, float waitDuration, float delay);
    // Nurse camera dropped at once; control off, wait `delay`; `cam` live for `waitDuration`; control back.
    engine::Routine FirstCam(engine::Ref<engine::VirtualCamera> cam, float waitDuration, float delay);
    // Control off, wait `delay`; `cam` live for `waitDuration`; then the nurse camera holds the view and
    // control stays off (the nurse's first pickup shot gives it back).
    engine::Routine FirstAmbulanceCam(engine::Ref<engine::VirtualCamera> cam, float waitDuration, float delay);

private:
    static void SetCanControl(bool canControl);

    engine::Ref<engine::Camera> _cam;
    engine::Ref<engine::VirtualCamera> _firstSpawnCam;
    engine::Ref<engine::VirtualCamera> _firstNurseCam;
};

}  // namespace game
