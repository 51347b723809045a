#pragma once
// A phone's cut-outs for a desktop screen that has none: a notch on the top edge (on the left edge when
// the screen lies on its side), rounded corners, and the safe area clear of both and of the home bar,
// in the proportions of a current notched phone. The windowed host sets Screen's safe area from it with
// --notch and draws the cut-outs in black, so that safe-area layouts can be seen and tested.
#include "engine/core/Rect.h"

namespace engine {

struct SimulatedNotch {
    Rect safeArea;           // pixels, origin at the bottom left
    Rect notch;              // the cut-out on the edge, rounded where it reaches into the screen
    float cornerRadius = 0;  // of the screen's four corners

    // For a screen of width x height pixels; nothing cut out for a size that is not positive.
    static SimulatedNotch For(int width, int height);
};

}  // namespace engine
