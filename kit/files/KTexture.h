#pragma once
// An image in memory: RGBA, 8 bits a channel, rows from the top, no mipmaps. Decoded from and encoded to
// PNG and JPEG (stb). A texture marked non-readable has given up its pixels (it only keeps its size).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kit {

// Pixels decoded off the main thread, before they become a texture.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

class KTexture {
public:
    KTexture(int width, int height, std::string name = {});

    std::string name;
    int width() const { return width_; }
    int height() const { return height_; }
    bool isReadable() const { return readable_; }
    bool mipmaps() const { return false; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

    // Replaces the texture with the decoded bytes (taking their size); false, texture unchanged, when the
    // bytes are not a PNG or JPEG image. With markNonReadable the pixels are dropped afterwards.
    bool LoadImage(const std::vector<std::uint8_t>& bytes, bool markNonReadable = false);
    void Assign(DecodedImage image);
    void SetPixel(int x, int y, std::uint32_t rgba);
    std::uint32_t GetPixel(int x, int y) const;

    // Empty when the texture is not readable or the encoder fails.
    std::vector<std::uint8_t> EncodeToPNG() const;
    std::vector<std::uint8_t> EncodeToJPG(int quality = 75) const;

    // What a file or a download may decode to, judged from its header before any pixel is decoded: the
    // longest side, the pixel count (64 MiB of RGBA) and the decoder's estimated working memory.
    static constexpr int MAX_SIDE = 16384;
    static constexpr std::int64_t MAX_PIXELS = std::int64_t{4096} * 4096;
    static constexpr std::int64_t MAX_DECODE_BYTES = std::int64_t{256} * 1024 * 1024;

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    bool readable_ = true;
};

// PNG or JPEG bytes to pixels; the error says what is wrong when it fails. Images beyond the limits
// above are refused before decoding.
bool DecodeImage(const std::vector<std::uint8_t>& bytes, DecodedImage& image, std::string& error);

}  // namespace kit
