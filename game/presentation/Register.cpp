/*
 * Makes the presentation components known to the engine's type registry so that scene files can
 * create them. It has to run before a scene that uses them is loaded, and a new component needs
 * its own line here, even when it shares a header as LookAtCam does.
 */
#include "game/presentation/Register.h"

#include "engine/scene/TypeRegistry.h"
#include "game/presentation/ArrowControl.h"
#include "game/presentation/AudioManager.h"
#include "game/presentation/CameraDirectControl.h"
#include "game/presentation/CameraManager.h"
#include "game/presentation/IsNextObject.h"
#include "game/presentation/LookAtCamera.h"
#include "game/presentation/ObjectArrowControl.h"
#include "game/presentation/UIManager.h"

namespace game {

void RegisterPresentationTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Add<CameraManager>();
    registry.Add<CameraDirectControl>();
    registry.Add<ArrowControl>();
    registry.Add<ObjectArrowControl>();
    registry.Add<IsNextObject>();
    registry.Add<LookAtCamera>();
    registry.Add<LookAtCam>();
    registry.Add<UIManager>();
    registry.Add<AudioManager>();
}

}  // namespace game
