#pragma once
// Places the characters of an interface Text in its rectangle: lines break at "\n" and, when the
// rectangle has a width, between words that would not fit (a single word wider than the rectangle
// keeps its line and runs over). Lines are (ascent - descent + gap) x font size apart; the block of
// lines sits at the top, middle or bottom and each line left, centre or right, as the alignment says.
// Text that does not fit in height runs over rather than being cut, so no message is ever lost.
#include <string>
#include <vector>

#include "engine/core/Rect.h"
#include "engine/core/Vector2.h"
#include "engine/render/FontFace.h"
#include "engine/ui/Graphic.h"

namespace engine {

struct PlacedGlyph {
    char32_t codepoint = 0;
    Vector2 pen;  // baseline position, in the rectangle's units, y up
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;  // only characters with something to draw
    int lineCount = 0;
    Rect inkBox;  // from the first line's ascent to the last line's descent, widest line
};

TextLayoutResult LayOutText(const FontFace& font, const std::string& text, float fontSize, const Rect& rect,
                            TextAnchor alignment);

}  // namespace engine
