#include "app/Shell.h"

#include "app/GameMoments.h"
#include "shell/bootstrap/App.h"
#include "shell/bootstrap/Services.h"
#include "shell/bootstrap/User.h"
#include "shell/loading/Loader.h"

namespace app {

void StartShell() {
    shell::App::ResetProcessState();
    shell::Loader::ResetProcessState();
    shell::User::Reset();
    shell::AppServices::Reset();
    app::GameMoments::sink() = {};
    app::GameMoments::WatchLoadedScenes();
}

}  // namespace app
