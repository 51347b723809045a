#pragma once
// Fonts and their glyphs in one texture of distance fields, filled on demand: the first time a
// character is drawn it is rasterised into the next free place of a shelf. When the texture is full it
// starts over (after the caller has drawn what it holds). Needs a current context.
#include <epoxy/gl.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Vector2.h"
#include "engine/render/FontFace.h"

namespace engine {

class GlyphAtlas {
public:
    static constexpr int kSize = 1024;

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The font for a Text's font path (a resource path, ".ttf" optional); empty for the default one.
    // A font that cannot be loaded is reported once and the default one is used; null when even the
    // default one cannot be had.
    const FontFace* Font(const std::string& path);

    struct Glyph {
        bool visible = false;  // false for blanks
        float left = 0, right = 0, bottom = 0, top = 0;  // ems from the pen, y up
        Vector2 uvMin, uvMax;
    };
    // A character missing from the font shows as "?". `beforeWipe` runs before a full texture starts
    // over, so the caller can draw the glyphs it already placed.
    const Glyph& Get(const FontFace& font, char32_t codepoint, const std::function<void()>& beforeWipe);

    GLuint texture() const { return texture_; }

private:
    const FontFace* LoadFont(const std::string& path);
    bool Place(int w, int h, int& x, int& y);

    GLuint texture_ = 0;
    std::map<std::string, std::unique_ptr<FontFace>> fonts_;  // null: failed, use the default
    std::unordered_map<const FontFace*, std::unordered_map<char32_t, Glyph>> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace engine
