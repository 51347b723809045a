// hospital-sim: the game without a window (see engine/host/HeadlessHost.h and the README).
#include "app/AllTypes.h"
#include "app/AppFlags.h"
#include "app/Shell.h"
#include "engine/host/HeadlessHost.h"

int main(int argc, char** argv) {
    app::Arguments args = app::ApplyAppFlags(argc, argv);
    const int code = engine::HeadlessHost::Main(args.argc(), args.argv.data(), app::RegisterAllTypes);
    app::StopShell();
    return code;
}
