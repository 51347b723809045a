// hospital: the game in a window (see engine/render/WindowHost.h and the README).
#include "app/AllTypes.h"
#include "engine/render/WindowHost.h"

int main(int argc, char** argv) {
    // No bot is linked into the windowed game yet: --bot is refused with a message until one is.
    return engine::WindowHost::Main(argc, argv, app::RegisterAllTypes, engine::HeadlessHost::Bot{});
}
