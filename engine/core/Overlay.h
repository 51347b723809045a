#pragma once
// Immediate-mode text over the game: code queues lines for the current frame, the windowed host draws
// them on top of everything. Coordinates are screen pixels from the upper left corner (y grows down).
//
//   Overlay::Text(15, 15, "60.0 FPS", Color::black);
//
// The queue belongs to one frame: the first line queued in a new frame (by Time::frameCount) drops
// what the previous frame left, so a host that never draws (the headless one) never piles lines up.
// A host that draws reads Lines() in its render pass; BeginFrame() empties the queue explicitly.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Rect.h"

namespace engine {

struct OverlayLine {
    // Upper left corner and the box the text is laid out in; a zero width or height is unbounded.
    Rect area;
    std::string text;  // UTF-8
    Color color;
    int fontSize = 0;  // 0: the host's default size
};

class Overlay {
public:
    static void Text(float x, float y, const std::string& text, const Color& color);
    // A label in a box, with its own font size (what a text style with a size gives).
    static void Label(const Rect& area, const std::string& text, const Color& color, int fontSize);

    // The lines queued during the current frame, in the order they were queued.
    static const std::vector<OverlayLine>& Lines();
    static void BeginFrame();

private:
    static void Queue(OverlayLine line);
};

}  // namespace engine
