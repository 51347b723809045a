// hospital-web: the game in a browser page (web/README.md). The page passes the flags (the packed
// assets' folder first) and may ask for the game's snapshot between two frames.
#include <emscripten.h>

#include <memory>
#include <string>

#include "app/AllTypes.h"
#include "app/AppFlags.h"
#include "app/Shell.h"
#include "engine/host/Snapshot.h"
#include "engine/render/WindowHost.h"
#include "game/bot/Bot.h"

// The snapshot as JSON text (the same as hospital-sim --snapshot writes); valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* hospital_snapshot() {
    static std::string text;
    text = engine::Snapshot::Take().dump();
    return text.c_str();
}

int main(int argc, char** argv) {
    app::Arguments args = app::ApplyAppFlags(argc, argv);
    auto bot = std::make_shared<game::HospitalBot>();
    const int code = engine::WindowHost::Main(args.argc(), args.argv.data(), app::RegisterAllTypes,
                                              [bot](int frame) { bot->Step(frame); });
    app::StopShell();
    // The page learns that the run is over (a run with --frames ends; the store is closed by then).
    EM_ASM({ Module.hospitalEnded = $0; }, code);
    return code;
}
