/*
 * Loads fonts on request and packs their glyph bitmaps into one shared texture. Font resolves a
 * path through LoadFont and falls back to the default font; Get then looks a character up in the
 * table for that font, or rasterises it, has Place find room and uploads it. When there is no
 * room, the tables and the shelf position start over together, since the stored coordinates would
 * no longer match the texture.
 */
#include "engine/render/GlyphAtlas.h"

#include <vector>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {

GlyphAtlas::GlyphAtlas() {
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    const std::vector<unsigned char> empty(static_cast<size_t>(kSize) * kSize, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kSize, kSize, 0, GL_RED, GL_UNSIGNED_BYTE, empty.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlyphAtlas::~GlyphAtlas() { glDeleteTextures(1, &texture_); }

const FontFace* GlyphAtlas::LoadFont(const std::string& path) {
    // A null entry counts as found, so a font that failed is neither retried nor reported again.
    if (auto it = fonts_.find(path); it != fonts_.end()) return it->second.get();
    std::unique_ptr<FontFace> face;
    try {
        if (path.empty()) {
            face = FontFace::Load(FontFace::DefaultPath());
        } else {
            std::filesystem::path file = Resources::Find(path);
            if (file.empty()) file = Resources::Find(path + ".ttf");
            if (file.empty()) throw FontError("no font file for '" + path + "' under the assets folder");
            face = FontFace::Load(file);
        }
    } catch (const FontError& e) {
        Debug::LogWarning(std::string("Renderer: ") + e.what() + (path.empty() ? "; texts are not drawn" : "; using the default font"));
    }
    return (fonts_[path] = std::move(face)).get();
}

const FontFace* GlyphAtlas::Font(const std::string& path) {
    if (const FontFace* face = LoadFont(path)) return face;
    return path.empty() ? nullptr : LoadFont("");
}

// Fills shelves left to right with a one-texel gap. With shelfX_ at 1000, a glyph 40 wide would
// end at 1040, past 1024, so it opens a new shelf below the tallest glyph of the current one.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    if (w > kSize || h > kSize) return false;
    if (shelfX_ + w > kSize) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > kSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(const FontFace& font, char32_t codepoint, const std::function<void()>& beforeWipe) {
    auto& table = glyphs_[&font];
    if (auto it = table.find(codepoint); it != table.end()) return it->second;
    if (codepoint != U'?' && !font.HasGlyph(codepoint)) return table[codepoint] = Get(font, U'?', beforeWipe);

    const GlyphBitmap bitmap = font.DistanceField(codepoint);
    Glyph glyph;
    if (bitmap.width > 0 && bitmap.height > 0) {
        int x = 0, y = 0;
        if (!Place(bitmap.width, bitmap.height, x, y)) {
            // Quads the caller has queued still point at the old places, so they must be drawn
            // before new glyphs overwrite them.
            if (beforeWipe) beforeWipe();
            glyphs_.clear();
            shelfX_ = shelfY_ = shelfHeight_ = 0;
            if (!Place(bitmap.width, bitmap.height, x, y)) return glyphs_[&font][codepoint] = Glyph{};
        }
        // The bitmap's rows run top to bottom; keep them so and flip in the coordinates.
        glBindTexture(GL_TEXTURE_2D, texture_);
        // Rows are packed bytes of any width; the default alignment of 4 would read a 13-wide row
        // as 16 bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bitmap.width, bitmap.height, GL_RED, GL_UNSIGNED_BYTE, bitmap.pixels.data());
        glyph.visible = true;
        glyph.left = bitmap.left;
        glyph.right = bitmap.right;
        glyph.bottom = bitmap.bottom;
        glyph.top = bitmap.top;
        const float s = 1.0f / kSize;
        // The v axis is flipped: a 10 by 20 bitmap at (0, 0) gets uvMin (0, 20/1024) and uvMax
        // (10/1024, 0).
        glyph.uvMin = Vector2(x * s, (y + bitmap.height) * s);  // bottom left of the glyph
        glyph.uvMax = Vector2((x + bitmap.width) * s, y * s);    // top right
    }
    // Looked up afresh because a wipe above destroys the table that the earlier reference named.
    return glyphs_[&font][codepoint] = glyph;
}

}  // namespace engine
