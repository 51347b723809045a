/*
 * Gets a frame from the installed provider, turns framebuffer rows into the picture's layout and
 * encodes a picture as PNG in memory. Capture and EncodePng both test that the pixels fit the
 * stated size, since the encoder reads as many bytes as the size demands. A picture that does not
 * fit gives an empty result, not an error.
 */
#include "shell/report/ScreenCapture.h"

#include <stb/stb_image_write.h>

#include <exception>

namespace shell {

namespace {

// Made at the first call, so a provider can be set even while other static objects are still being
// initialised.
ScreenCapture::Provider& CurrentProvider() {
    static ScreenCapture::Provider provider;
    return provider;
}

// `context` is the vector that EncodePng passes along; the bytes are copied because the buffer
// belongs to stb.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// Widened before multiplying, as a product of plain ints could overflow. A 2 x 2 picture needs 12
// bytes.
bool Consistent(const ScreenImage& image) {
    return image.width > 0 && image.height > 0 &&
           image.rgb.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3u;
}

}  // namespace

void ScreenCapture::SetProvider(Provider provider) { CurrentProvider() = std::move(provider); }

bool ScreenCapture::HasProvider() { return static_cast<bool>(CurrentProvider()); }

std::optional<ScreenImage> ScreenCapture::Capture() {
    const Provider& provider = CurrentProvider();
    if (!provider) return std::nullopt;
    ScreenImage image;
    try {
        if (!provider(image)) return std::nullopt;
    } catch (const std::exception&) {
        // The reporter must not raise errors of its own: a failed capture is simply no picture.
        return std::nullopt;
    }
    if (!Consistent(image)) return std::nullopt;
    return image;
}

ScreenImage ScreenCapture::FromRgbaBottomUp(int width, int height, const std::vector<std::uint8_t>& rgba) {
    ScreenImage image;
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4u)
        return image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3u);
    for (int y = 0; y < height; ++y) {
        // Flips the rows: with a height of 3, target row 0 reads source row 2 and target row 2
        // reads source row 0. The fourth byte of each pixel is dropped.
        const std::uint8_t* from = rgba.data() + static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) * 4u;
        std::uint8_t* to = image.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3u;
        for (int x = 0; x < width; ++x, from += 4, to += 3) {
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return image;
}

std::vector<std::uint8_t> ScreenCapture::EncodePng(const ScreenImage& image) {
    std::vector<std::uint8_t> out;
    if (!Consistent(image)) return out;
    if (!stbi_write_png_to_func(&Append, &out, image.width, image.height, 3, image.rgb.data(), image.width * 3))
        out.clear();
    return out;
}

}  // namespace shell
