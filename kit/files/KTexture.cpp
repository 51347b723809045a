/*
 * Decodes PNG and JPEG data into 8-bit RGBA pixels, gives access to single pixels and encodes them
 * again, with stb doing the format work. DecodeImage checks the signature, then the size and
 * estimated memory from the header, and only then decodes. KTexture takes the result over through
 * Assign. Rows are stored without padding, four bytes a pixel, and the pixel and encoding methods
 * depend on that layout. Once a texture has given up its pixels, the readable flag turns those
 * methods into no-ops or empty answers until the next Assign.
 */
#include "kit/files/KTexture.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace kit {

namespace {

bool IsPng(const std::vector<std::uint8_t>& b) {
    static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The length is tested first, since memcmp would otherwise read past the end of short data.
    return b.size() >= 8 && std::memcmp(b.data(), signature, 8) == 0;
}

bool IsJpeg(const std::vector<std::uint8_t>& b) { return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

// stb hands over its output in pieces, in order, with the context pointer given to the write call;
// here that is the output vector.
void Append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The decoder's working memory at its peak, as measured with stb: its copy of the source samples
// (inflated, or the JPEG components), its result (RGBA, 16 bits a channel for a 16-bit PNG) and our
// 8-bit copy of that result.
std::int64_t DecodeBytes(std::int64_t pixels, int channels, bool sixteenBits) {
    const std::int64_t sampleBytes = sixteenBits ? 2 : 1;
    // The three terms are source samples, result and 8-bit copy. An 8-bit RGB image of 1000 x 1000
    // takes 3 + 4 + 4 = 11 bytes a pixel, so 11,000,000 in all; a 16-bit RGBA one takes 8 + 8 + 4
    // = 20 a pixel.
    return pixels * (std::int64_t{std::max(channels, 1)} * sampleBytes + 4 * sampleBytes + 4);
}

std::string Size(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

// Judged from the header alone, before any pixel is decoded.
bool WithinLimits(int width, int height, int channels, bool sixteenBits, std::string& error) {
    if (width <= 0 || height <= 0) {
        error = "the image is " + Size(width, height) + " pixels: it has no pixels";
        return false;
    }
    if (width > KTexture::MAX_SIDE || height > KTexture::MAX_SIDE) {
        error = "the image is " + Size(width, height) + " pixels, more than the largest accepted side of " +
                std::to_string(KTexture::MAX_SIDE);
        return false;
    }
    // Widened before multiplying, so the product is not computed in int, where 65536 x 65536 would
    // overflow.
    const std::int64_t pixels = std::int64_t{width} * height;
    if (pixels > KTexture::MAX_PIXELS) {
        error = "the image is " + Size(width, height) + " pixels (" + std::to_string(pixels) +
                "), more than the " + std::to_string(KTexture::MAX_PIXELS) + " pixels accepted";
        return false;
    }
    const std::int64_t memory = DecodeBytes(pixels, channels, sixteenBits);
    if (memory > KTexture::MAX_DECODE_BYTES) {
        // The shift by 20 divides by 1,048,576 and rounds down, so 11,000,000 bytes are shown as
        // 10 MiB.
        error = "decoding the " + Size(width, height) + " image would take about " + std::to_string(memory >> 20) +
                " MiB, more than the " + std::to_string(KTexture::MAX_DECODE_BYTES >> 20) + " MiB allowed";
        return false;
    }
    return true;
}

}  // namespace

bool DecodeImage(const std::vector<std::uint8_t>& bytes, DecodedImage& image, std::string& error) {
    // stb recognises further formats by itself, so the signature test is what limits the input to
    // these two.
    if (!IsPng(bytes) && !IsJpeg(bytes)) {
        error = "the data is not a PNG or JPEG image (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    // stb takes the length as an int, and this is the largest value one holds; beyond it the cast
    // below would change the length.
    if (bytes.size() > 0x7fffffff) {
        error = "the image file is larger than 2 GiB";
        return false;
    }
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // Reads only the header, so the limits can be applied before memory for the pixels is
    // allocated.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) {
        error = std::string("the image can not be read: ") + stbi_failure_reason();
        return false;
    }
    const bool sixteenBits = stbi_is_16_bit_from_memory(bytes.data(), length) != 0;
    if (!WithinLimits(width, height, channels, sixteenBits, error)) return false;
    // The final 4 asks for RGBA whatever the file holds, with alpha filled in as opaque if it has
    // none; channels still reports the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (!pixels) {
        error = std::string("the image can not be decoded: ") + stbi_failure_reason();
        return false;
    }
    // The output is filled only after decoding has worked, so the failures above leave the
    // caller's image as it was.
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    stbi_image_free(pixels);
    return true;
}

// Negative sizes become 0, and the pixels start as transparent black: 4 x 4 gives 64 zero bytes.
// Members are initialised in the order of their declaration, so width_ and height_ must stay
// declared before pixels_, which is sized from them.
KTexture::KTexture(int width, int height, std::string name)
    : name(std::move(name)), width_(std::max(0, width)), height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0) {}

bool KTexture::LoadImage(const std::vector<std::uint8_t>& bytes, bool markNonReadable) {
    DecodedImage image;
    std::string error;
    // On failure the texture keeps its earlier size and pixels, and the reason is dropped; callers
    // that need it use DecodeImage directly.
    if (!DecodeImage(bytes, image, error)) return false;
    Assign(std::move(image));
    if (markNonReadable) {
        pixels_.clear();
        // clear() alone keeps the capacity, so this asks for the memory back. Width and height
        // stay known.
        pixels_.shrink_to_fit();
        readable_ = false;
    }
    return true;
}

void KTexture::Assign(DecodedImage image) {
    width_ = image.width;
    height_ = image.height;
    // The pixels must hold width x height x 4 bytes, as the index arithmetic and the encoders take
    // the size from width_ and height_.
    pixels_ = std::move(image.pixels);
    readable_ = true;
}

void KTexture::SetPixel(int x, int y, std::uint32_t rgba) {
    if (!readable_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // With a width of 10, the pixel x = 3, y = 2 is number 23 and starts at byte 92. Red comes
    // from the top byte of the value, so 0xFF8000FF is stored as FF, 80, 00, FF.
    std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = static_cast<std::uint8_t>(rgba >> 24);
    p[1] = static_cast<std::uint8_t>(rgba >> 16);
    p[2] = static_cast<std::uint8_t>(rgba >> 8);
    p[3] = static_cast<std::uint8_t>(rgba);
}

std::uint32_t KTexture::GetPixel(int x, int y) const {
    // Zero is also the value of a transparent black pixel, so a caller can not tell the two apart.
    if (!readable_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

std::vector<std::uint8_t> KTexture::EncodeToPNG() const {
    std::vector<std::uint8_t> out;
    if (!readable_ || width_ == 0 || height_ == 0) return out;
    // The last argument is the length of a row in bytes. If the encoder fails, any pieces already
    // collected are discarded, so an empty result means failure.
    if (!stbi_write_png_to_func(&Append, &out, width_, height_, 4, pixels_.data(), width_ * 4)) out.clear();
    return out;
}

std::vector<std::uint8_t> KTexture::EncodeToJPG(int quality) const {
    std::vector<std::uint8_t> out;
    if (!readable_ || width_ == 0 || height_ == 0) return out;
    // Quality is brought into range, so 0 becomes 1 and 250 becomes 100. JPEG stores no
    // transparency, and stb ignores the alpha byte.
    if (!stbi_write_jpg_to_func(&Append, &out, width_, height_, 4, pixels_.data(), std::clamp(quality, 1, 100))) out.clear();
    return out;
}

}  // namespace kit
