#pragma once
// The windowed host: the game in a window. It loads the scene as the headless host does (same flags,
// same data folder, input scripts and bot), then runs one frame per picture:
//   events -> keys and joystick into Input (WindowInput.h) -> script and bot -> FrameLoop::Step with
//   the real frame time, capped at Time::maximumDeltaTime -> the render pass draws (FrameRenderer.h) ->
//   the picture is shown.
// A resize feeds Screen::SetResolution; iconifying pauses the game (OnApplicationPause) until it comes
// back; Escape or closing the window ends the run after the frame, with the quit hooks run and the
// preference store closed. With --screenshot the frames are drawn offscreen at a fixed frame time and
// the last one is written as a PNG.
#include "engine/host/HeadlessHost.h"
#include "engine/render/WindowOptions.h"

namespace engine {

class WindowHost {
public:
    // Returns the process exit code: 0, 2 for bad input, 3 when no window can be opened; the reason is
    // one line on standard error. `bot` may be empty (then --bot is refused).
    static int Run(const WindowOptions& options, const HeadlessHost::TypeRegistration& registerTypes,
                   const HeadlessHost::Bot& bot);
    static int Main(int argc, char** argv, const HeadlessHost::TypeRegistration& registerTypes,
                    const HeadlessHost::Bot& bot);
};

}  // namespace engine
