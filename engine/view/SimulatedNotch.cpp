#include "engine/view/SimulatedNotch.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Shares of the screen, from a notched phone of 375 x 812 points: a notch 165 wide and 30 deep, a
// status bar of 44 over it, a home bar of 34 and corners of 39.
constexpr float kNotchLength = 0.44f;      // of the edge it sits on
constexpr float kNotchDepth = 0.036f;      // of the long side
constexpr float kStatusInset = 0.054f;     // of the long side
constexpr float kHomeInset = 0.042f;       // of the long side in portrait, of the short one on its side
constexpr float kCornerRadius = 0.104f;    // of the short side

float Px(float value) { return std::round(value); }
}  // namespace

SimulatedNotch SimulatedNotch::For(int width, int height) {
    SimulatedNotch cut;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (width <= 0 || height <= 0) return cut;
    cut.cornerRadius = Px(kCornerRadius * std::min(w, h));
    if (height >= width) {
        const float length = Px(kNotchLength * w), depth = Px(kNotchDepth * h);
        cut.notch = Rect(Px((w - length) * 0.5f), h - depth, length, depth);
        const float top = Px(kStatusInset * h), bottom = Px(kHomeInset * h);
        cut.safeArea = Rect(0.0f, bottom, w, h - top - bottom);
    } else {
        // On its side, notch to the left: both long edges keep clear of it, the home bar runs below.
        const float length = Px(kNotchLength * h), depth = Px(kNotchDepth * w);
        cut.notch = Rect(0.0f, Px((h - length) * 0.5f), depth, length);
        const float side = Px(kStatusInset * w), bottom = Px(kHomeInset * h);
        cut.safeArea = Rect(side, bottom, w - 2.0f * side, h - bottom);
    }
    return cut;
}

}  // namespace engine
