#pragma once
// Which interface elements lie under a point of the screen, for pointer input. Looks at the graphics
// on enabled overlay canvases (screen-space canvases without a camera count as overlays) that catch
// hits (`raycastTarget`, active and enabled, no canvas group above refusing hits), topmost first:
// higher canvas sorting order first, and within a canvas the element drawn last (later in the tree).
#include <vector>

#include "engine/core/Vector2.h"

namespace engine {

class Button;
class Graphic;

struct UiRaycast {
    static std::vector<Graphic*> RaycastAll(Vector2 screenPoint);
    // The button of the topmost element hit, when that element or an object above it has one.
    static Button* ButtonAt(Vector2 screenPoint);
    // A tap at the point through the current interface dispatcher (made when there is none): the button
    // there is clicked. Answers whether an element was hit.
    static bool Click(Vector2 screenPoint);
};

}  // namespace engine
