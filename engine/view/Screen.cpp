/*
 * Keeps one process-wide description of the display in static members, changed through setters
 * that reject unusable values and leave the old ones in place. SetResolution overwrites the safe
 * area and orientation, so a host with its own values for these must set them after the size, not
 * before. Changes to size, safe area or orientation raise version_, which cached layouts can
 * compare with the number they last saw.
 */
#include "engine/view/Screen.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

int Screen::width_ = Screen::kDefaultWidth;
int Screen::height_ = Screen::kDefaultHeight;
Rect Screen::safeArea_{0.0f, 0.0f, static_cast<float>(Screen::kDefaultWidth), static_cast<float>(Screen::kDefaultHeight)};
float Screen::dpi_ = Screen::kDefaultDpi;
bool Screen::fullScreen_ = true;
ScreenOrientation Screen::orientation_ = ScreenOrientation::Portrait;
Resolution Screen::currentResolution_{Screen::kDefaultWidth, Screen::kDefaultHeight, 60};
unsigned Screen::version_ = 0;

namespace {
ScreenOrientation OrientationOf(int width, int height) {
    // A square screen counts as portrait. The upside-down and right-hand variants cannot be told
    // from a size and come only through SetOrientation.
    return height >= width ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
}
}  // namespace

void Screen::SetResolution(int width, int height, bool fullScreen) {
    if (width <= 0 || height <= 0) {
        Debug::LogError("Screen.SetResolution: the size " + std::to_string(width) + " x " + std::to_string(height) +
                        " is not a screen size; keeping " + std::to_string(width_) + " x " + std::to_string(height_));
        return;
    }
    width_ = width;
    height_ = height;
    fullScreen_ = fullScreen;
    safeArea_ = Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    orientation_ = OrientationOf(width, height);
    ++version_;
}

void Screen::SetSafeArea(const Rect& area) {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // Checked first because NaN would slip through the min, max and clamp steps below.
    if (!std::isfinite(area.x) || !std::isfinite(area.y) || !std::isfinite(area.width) || !std::isfinite(area.height)) {
        Debug::LogError("Screen.SetSafeArea: " + area.ToString() + " is not a rectangle; keeping " + safeArea_.ToString());
        return;
    }
    // A negative size counts as the same rectangle the other way round.
    float xMin = std::fmin(area.xMin(), area.xMax()), xMax = std::fmax(area.xMin(), area.xMax());
    float yMin = std::fmin(area.yMin(), area.yMax()), yMax = std::fmax(area.yMin(), area.yMax());
    // Taken after the edges are sorted but before clamping, so the warning is about clipping and
    // not about a negative size.
    const Rect wanted = Rect::MinMaxRect(xMin, yMin, xMax, yMax);
    xMin = Mathf::Clamp(xMin, 0.0f, w);
    xMax = Mathf::Clamp(xMax, 0.0f, w);
    yMin = Mathf::Clamp(yMin, 0.0f, h);
    yMax = Mathf::Clamp(yMax, 0.0f, h);
    // On a 1080 wide screen, edges -20 and 1100 become 0 and 1080. An area wholly to the right,
    // say 1200 to 1300, collapses to zero width at 1080.
    const Rect inside = Rect::MinMaxRect(xMin, yMin, xMax, yMax);
    if (inside != wanted)
        Debug::LogWarning("Screen.SetSafeArea: " + wanted.ToString() + " reaches outside the " + std::to_string(width_) +
                          " x " + std::to_string(height_) + " screen; using " + inside.ToString());
    safeArea_ = inside;
    ++version_;
}

void Screen::SetDpi(float dpi) {
    // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
    if (!(dpi > 0.0f) || !std::isfinite(dpi)) {
        Debug::LogError("Screen.SetDpi: " + std::to_string(dpi) + " is not a pixel density");
        return;
    }
    dpi_ = dpi;
}

void Screen::SetOrientation(ScreenOrientation orientation) {
    orientation_ = orientation;
    ++version_;
}

void Screen::SetCurrentResolution(const Resolution& resolution) {
    if (resolution.width <= 0 || resolution.height <= 0) {
        Debug::LogError("Screen.SetCurrentResolution: " + std::to_string(resolution.width) + " x " +
                        std::to_string(resolution.height) + " is not a display size");
        return;
    }
    currentResolution_ = resolution;
}

void Screen::ResetToDefaults() {
    // Also restores the safe area and orientation. The version goes up rather than back to 0, so
    // layouts cached before the reset notice it.
    SetResolution(kDefaultWidth, kDefaultHeight, true);
    dpi_ = kDefaultDpi;
    currentResolution_ = Resolution{kDefaultWidth, kDefaultHeight, 60};
}

}  // namespace engine
