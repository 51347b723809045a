#pragma once
// Pictures of what was drawn: an offscreen framebuffer of a chosen size (so a screenshot does not
// depend on the window or a window manager), reading its pixels back, and writing them as PNG.
#include <epoxy/gl.h>

#include <filesystem>

#include "engine/render/BuiltinImages.h"

namespace engine {

class OffscreenTarget {
public:
    // Throws RenderError when the driver cannot make a framebuffer of that size.
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    void Bind() const;
    int width() const { return width_; }
    int height() const { return height_; }

private:
    int width_, height_;
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
};

// The bound framebuffer's pixels, rows bottom to top, alpha set to opaque.
RgbaImage ReadPixels(int width, int height);

// Writes the picture as an RGB PNG (top row first, as image files go). Throws RenderError naming the
// file when it cannot be written.
void WritePng(const RgbaImage& image, const std::filesystem::path& file);

}  // namespace engine
