#pragma once
// A TrueType font (stb_truetype): metrics for laying out text, and glyphs as signed distance fields,
// which stay sharp at every size the interface scales them to.
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Sizes of a glyph or a line, in ems (1 = the font size).
struct GlyphMetrics {
    float advance = 0.0f;
};

// A glyph as a distance field: `width` x `height` bytes, 128 on the outline, more inside. The box is
// where it goes relative to the pen, in ems, y up.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    float left = 0.0f, right = 0.0f, bottom = 0.0f, top = 0.0f;
};

class FontFace {
public:
    // Pixels per em of the distance fields; the interface scales them from there.
    static constexpr float kFieldPixelsPerEm = 48.0f;
    // How far the field reaches outside the outline, in field pixels.
    static constexpr int kFieldPadding = 6;

    // Throws FontError naming the file when it cannot be read or is not a font.
    static std::unique_ptr<FontFace> Load(const std::filesystem::path& file);
    // The interface font: $HOSPITAL_FONT when set, else the packaged default (DejaVu Sans Bold).
    static std::filesystem::path DefaultPath();
    ~FontFace();

    float ascent() const { return ascent_; }    // above the baseline, in ems
    float descent() const { return descent_; }  // below it (negative)
    float lineGap() const { return lineGap_; }
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    bool HasGlyph(char32_t codepoint) const;
    float Advance(char32_t codepoint) const;
    float Kerning(char32_t left, char32_t right) const;
    // An empty bitmap for glyphs with no outline (a space).
    GlyphBitmap DistanceField(char32_t codepoint) const;

    const std::filesystem::path& path() const { return path_; }

private:
    FontFace() = default;
    struct Info;
    std::unique_ptr<Info> info_;
    std::vector<unsigned char> data_;
    std::filesystem::path path_;
    float emScale_ = 0.0f;  // font units to ems
    float ascent_ = 0.0f, descent_ = 0.0f, lineGap_ = 0.0f;
};

// UTF-8 to code points; a broken sequence becomes U+FFFD.
std::u32string DecodeUtf8(const std::string& text);

}  // namespace engine
