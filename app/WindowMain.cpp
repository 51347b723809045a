// hospital: the game in a window (see engine/render/WindowHost.h and the README).
#include <memory>

#include "app/AllTypes.h"
#include "engine/render/WindowHost.h"
#include "game/bot/Bot.h"

int main(int argc, char** argv) {
    // The same bot as hospital-sim --bot, playing through the joystick while the window shows it.
    auto bot = std::make_shared<game::HospitalBot>();
    return engine::WindowHost::Main(argc, argv, app::RegisterAllTypes, [bot](int frame) { bot->Step(frame); });
}
