// hospital: the game in a window (see engine/render/WindowHost.h and the README).
#include <memory>

#include "app/AllTypes.h"
#include "app/AppFlags.h"
#include "engine/render/WindowHost.h"
#include "game/bot/Bot.h"

int main(int argc, char** argv) {
    app::Arguments args = app::ApplyAppFlags(argc, argv);
    // The same bot as hospital-sim --bot, playing through the joystick while the window shows it.
    auto bot = std::make_shared<game::HospitalBot>();
    return engine::WindowHost::Main(args.argc(), args.argv.data(), app::RegisterAllTypes,
                                    [bot](int frame) { bot->Step(frame); });
}
