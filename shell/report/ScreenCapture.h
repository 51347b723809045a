#pragma once
// The picture of the screen that goes with an error report. The host that draws supplies it: the
// window host reads its framebuffer when asked (at the end of a frame, after drawing). Without a
// provider (the headless host has no screen) there is no picture and reports go without one.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace shell {

// 24-bit RGB pixels, rows from the top of the screen down, `width * 3` bytes a row.
struct ScreenImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

class ScreenCapture {
public:
    // Fills the picture of the frame just drawn and answers true, or answers false when it has none.
    using Provider = std::function<bool(ScreenImage&)>;

    // One provider per process; an empty one removes it.
    static void SetProvider(Provider provider);
    static bool HasProvider();

    // The picture of the screen, or nothing when there is no provider, it has no picture, or the
    // picture's size does not match its pixels.
    static std::optional<ScreenImage> Capture();

    // A framebuffer read back as GL gives it (four bytes a pixel, rows from the bottom up) as a screen
    // picture; an empty picture when the size does not match the pixels.
    static ScreenImage FromRgbaBottomUp(int width, int height, const std::vector<std::uint8_t>& rgba);

    // PNG bytes of the picture; empty when it cannot be encoded.
    static std::vector<std::uint8_t> EncodePng(const ScreenImage& image);
};

}  // namespace shell
