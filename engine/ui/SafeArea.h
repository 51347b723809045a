#pragma once
// The screen's safe area as anchors: the fractions of the screen that a rectangle spanning it covers.
#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"

namespace engine {

struct SafeArea {
    struct Anchors {
        Vector2 min;
        Vector2 max;
    };
    // For a screen of width x height pixels; the whole screen (0..1) when the size is not positive.
    static Anchors AnchorsOf(const Rect& safeArea, int width, int height);
};

}  // namespace engine
