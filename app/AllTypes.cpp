/*
 * Gathers the type registration of the engine, game, shell and gallery into one function that the
 * mains pass to their host as a callback. Besides registering types, it adds the game's snapshot
 * sections, installs the bot and finally starts the shell, so running it also resets shell state
 * left by an earlier run in the same process.
 */
#include "app/AllTypes.h"

#include "app/gallery/Register.h"
#include "engine/anim/Register.h"
#include "engine/audio/Register.h"
#include "engine/input/Register.h"
#include "engine/look/Register.h"
#include "engine/nav/Register.h"
#include "engine/path/Register.h"
#include "engine/physics/Register.h"
#include "engine/tween/Register.h"
#include "engine/ui/Register.h"
#include "engine/view/Register.h"
#include "game/bot/Bot.h"
#include "game/frame/Register.h"
#include "game/hospital/Register.h"
#include "game/player/Register.h"
#include "game/presentation/Register.h"
#include "game/zones/Register.h"
#include "app/Shell.h"
#include "shell/bootstrap/Register.h"
#include "shell/hud/Register.h"
#include "shell/loading/Register.h"
#include "shell/overlay/OverlayResources.h"
#include "shell/ui/Register.h"

namespace app {

// Runs once per host run, not once per process, so whatever is added here must tolerate being
// repeated. A new library's component types need a call here before StartShell.
void RegisterAllTypes() {
    engine::RegisterAnimTypes();
    engine::RegisterAudioTypes();
    engine::RegisterInputTypes();
    engine::RegisterLookTypes();
    engine::RegisterNavTypes();
    engine::RegisterPathTypes();
    engine::RegisterPhysicsTypes();
    engine::RegisterTweenTypes();
    engine::RegisterUiTypes();
    engine::RegisterViewTypes();
    game::RegisterFrameTypes();
    game::RegisterPlayerTypes();
    game::RegisterZoneTypes();
    game::RegisterPresentationTypes();
    game::RegisterHospitalTypes();
    game::RegisterPlayerSnapshot();
    game::RegisterZoneSnapshot();
    game::RegisterPresentationSnapshot();
    game::RegisterHospitalSnapshot();
    game::InstallBot();
    shell::RegisterBootstrapTypes();
    shell::RegisterLoadingTypes();
    shell::RegisterHudTypes();
    shell::RegisterOverlayTypes();
    shell::RegisterUiTypes();
    RegisterGalleryTypes();
    // Each host run is one life of the app.
    StartShell();
}

}  // namespace app
