// hospital: the game in a window (see engine/render/WindowHost.h and the README).
#include <memory>

#include "app/AllTypes.h"
#include "app/AppFlags.h"
#include "app/Shell.h"
#include "engine/render/Screenshot.h"
#include "engine/render/WindowHost.h"
#include "engine/view/Screen.h"
#include "game/bot/Bot.h"
#include "shell/report/ScreenCapture.h"

int main(int argc, char** argv) {
    app::Arguments args = app::ApplyAppFlags(argc, argv);
    // An error report's screenshot is the frame just drawn (the reporter asks at the end of a frame).
    shell::ScreenCapture::SetProvider([](shell::ScreenImage& image) {
        const engine::RgbaImage frame = engine::ReadPixels(engine::Screen::width(), engine::Screen::height());
        image = shell::ScreenCapture::FromRgbaBottomUp(frame.width, frame.height, frame.pixels);
        return image.width > 0;
    });
    // The same bot as hospital-sim --bot, playing through the joystick while the window shows it.
    auto bot = std::make_shared<game::HospitalBot>();
    const int code = engine::WindowHost::Main(args.argc(), args.argv.data(), app::RegisterAllTypes,
                                              [bot](int frame) { bot->Step(frame); });
    app::StopShell();
    return code;
}
