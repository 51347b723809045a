/*
 * Loads a TrueType file into memory and answers questions about its glyphs through stb_truetype.
 * Load must succeed before anything else can be asked, since the constructor is private and a
 * failure throws. Metrics come back in ems, so a caller multiplies them by the font size; distance
 * fields are made at one fixed resolution with their box in ems too. The UTF-8 decoder stands
 * apart and supplies the code points those queries take.
 */
#include "engine/render/FontFace.h"

#include <stb_truetype.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace engine {

// Defined only here, which keeps stb_truetype out of the header. It points into the face's data_,
// so those bytes must stay unchanged and in place as long as the face lives.
struct FontFace::Info {
    stbtt_fontinfo font;
};

std::filesystem::path FontFace::DefaultPath() {
    // An empty variable counts as unset. The path is not checked here; Load throws if it cannot be
    // read.
    if (const char* env = std::getenv("HOSPITAL_FONT"); env && *env) return env;
    return HOSPITAL_DEFAULT_FONT;
}

std::unique_ptr<FontFace> FontFace::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw FontError("cannot read the font " + file.string());
    std::unique_ptr<FontFace> face(new FontFace());
    face->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    face->path_ = file;
    face->info_ = std::make_unique<Info>();
    const unsigned char* data = face->data_.data();
    // An empty file has no header to look at, so it gets -1 and the test below never reaches
    // stbtt_InitFont. Index 0 takes the first font of a collection.
    const int offset = face->data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&face->info_->font, data, offset))
        throw FontError(file.string() + " is not a TrueType font");
    // One pixel per em makes this the factor from font units to ems: with 2048 units per em, an
    // advance of 1024 becomes 0.5.
    face->emScale_ = stbtt_ScaleForMappingEmToPixels(&face->info_->font, 1.0f);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->info_->font, &ascent, &descent, &gap);
    face->ascent_ = ascent * face->emScale_;
    face->descent_ = descent * face->emScale_;
    face->lineGap_ = gap * face->emScale_;
    return face;
}

FontFace::~FontFace() = default;

bool FontFace::HasGlyph(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&info_->font, static_cast<int>(codepoint)) != 0;
}

float FontFace::Advance(char32_t codepoint) const {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info_->font, static_cast<int>(codepoint), &advance, &bearing);
    return advance * emScale_;
}

float FontFace::Kerning(char32_t left, char32_t right) const {
    return stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(left), static_cast<int>(right)) * emScale_;
}

GlyphBitmap FontFace::DistanceField(char32_t codepoint) const {
    GlyphBitmap glyph;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info_->font, kFieldPixelsPerEm);
    int w = 0, h = 0, xoff = 0, yoff = 0;
    constexpr unsigned char kOnEdge = 128;
    constexpr float kDistanceScale = 128.0f / kFieldPadding;
    // A byte changes by 128 / 6, about 21.3, per field pixel: 128 on the outline, 64 three pixels
    // outside, 0 at the padding's end.
    unsigned char* pixels = stbtt_GetCodepointSDF(&info_->font, scale, static_cast<int>(codepoint), kFieldPadding, kOnEdge,
                                                  kDistanceScale, &w, &h, &xoff, &yoff);
    if (!pixels) return glyph;
    glyph.width = w;
    glyph.height = h;
    glyph.pixels.assign(pixels, pixels + static_cast<size_t>(w) * h);
    stbtt_FreeSDF(pixels, nullptr);
    // The bitmap's top-left corner sits at (xoff, yoff) from the pen with y down.
    glyph.left = xoff / kFieldPixelsPerEm;
    // The box includes the padding. With yoff = -42 and h = 48, top is 0.875 and bottom -0.125 em.
    glyph.right = (xoff + w) / kFieldPixelsPerEm;
    glyph.top = -yoff / kFieldPixelsPerEm;
    glyph.bottom = -(yoff + h) / kFieldPixelsPerEm;
    return glyph;
}

std::u32string DecodeUtf8(const std::string& text) {
    std::u32string out;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        int extra = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
        // The last continuation byte must lie within the text. A stray continuation byte or an
        // invalid lead leaves extra at 0 and fails here too.
        bool ok = extra > 0 && i + extra < n;
        for (int k = 1; ok && k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Only one byte is skipped, so decoding picks up again at the next valid lead: E2 82 41
        // gives U+FFFD twice, then 'A'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace engine
