#pragma once
// The display the game draws on: its size in pixels, the part of it free of notches and rounded
// corners (the safe area), its density and orientation. Hosts set it; everything else reads.
// The headless host keeps the default: a 1080 x 1920 portrait phone with no cut-outs.
#include "engine/core/Rect.h"

namespace engine {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4 };

struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 60;
};

class Screen {
public:
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;
    static constexpr float kDefaultDpi = 420.0f;

    static int width() { return width_; }
    static int height() { return height_; }
    // In pixels, origin at the bottom left; always inside the screen.
    static Rect safeArea() { return safeArea_; }
    static float dpi() { return dpi_; }
    static bool fullScreen() { return fullScreen_; }
    // Portrait when the screen is at least as tall as it is wide, unless the host said otherwise.
    static ScreenOrientation orientation() { return orientation_; }
    // The display's own resolution (what a resolution preset is taken from).
    static Resolution currentResolution() { return currentResolution_; }

    // Changes the drawing size. A size that is not positive is refused with an error. The safe area
    // becomes the whole screen and the orientation follows the new shape.
    static void SetResolution(int width, int height, bool fullScreen);
    // The host's safe area; parts outside the screen are cut off (with a warning).
    static void SetSafeArea(const Rect& area);
    static void SetDpi(float dpi);
    static void SetOrientation(ScreenOrientation orientation);
    // The display itself changed (a window moved to another monitor, a phone turned).
    static void SetCurrentResolution(const Resolution& resolution);

    // Counts every change, so that cached layouts can tell that the screen moved under them.
    static unsigned version() { return version_; }

    // Back to the headless defaults; hosts and tests call it before a run.
    static void ResetToDefaults();

private:
    static int width_;
    static int height_;
    static Rect safeArea_;
    static float dpi_;
    static bool fullScreen_;
    static ScreenOrientation orientation_;
    static Resolution currentResolution_;
    static unsigned version_;
};

}  // namespace engine
