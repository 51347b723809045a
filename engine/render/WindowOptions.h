#pragma once
// The windowed host's command line: the headless host's flags (scene, frames, data folder, input
// script, bot, snapshot, summary ...; see engine/host/HeadlessHost.h), parsed by the headless host's
// own parser, plus the window's:
//   --screenshot FILE  draw the frames offscreen and write the last one as a PNG, then exit
//   --size WxH         the window's (or the screenshot's) size in pixels
//   --fullscreen       start in full screen (F11 switches)
//   --notch            simulate a phone's notch and rounded corners: Screen's safe area keeps clear of
//                      them, and they are drawn in black over the picture
//   --samples N        multisampling of the window's picture, 0 to 16 (default: 4, or 0 on a software
//                      renderer, where it costs more than it gives)
// Without --frames the game runs until the window is closed; with it, it stops after that many.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/host/HeadlessHost.h"

namespace engine {

struct WindowOptions {
    HeadlessOptions run;
    bool stopAfterFrames = false;  // --frames given, or a screenshot (one frame unless --frames says more)
    std::optional<std::filesystem::path> screenshot;
    int width = 0;  // 0: phone-shaped to fit the screen (540 x 960 for a screenshot)
    int height = 0;
    bool fullScreen = false;
    bool notch = false;
    int samples = -1;  // -1: the default rule above
};

// Throws std::invalid_argument with a one-line reason for a bad flag.
WindowOptions ParseWindowOptions(const std::vector<std::string>& args);
std::string WindowUsage(const std::string& program);

}  // namespace engine
