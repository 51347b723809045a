/*
 * The text is decoded to code points, split at newlines and wrapped with widths in ems, so that
 * the font size enters only through the width limit. LayOutText then scales the lines and gives
 * each visible glyph a pen position on its baseline. The y axis points up, so later lines have
 * smaller y.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {

struct Line {
    std::u32string text;
    float width = 0.0f;  // in ems
};

// Kerning counts between neighbours only, just as in the placing loop of LayOutText, so aligned
// lines end where this width says.
float Width(const FontFace& font, const std::u32string& s) {
    float w = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        w += font.Advance(s[i]);
        if (i + 1 < s.size()) w += font.Kerning(s[i], s[i + 1]);
    }
    return w;
}

// Breaks one paragraph into lines no wider than `maxWidth` ems (0 or less: no limit).
void Wrap(const FontFace& font, const std::u32string& paragraph, float maxWidth, std::vector<Line>& lines) {
    if (maxWidth <= 0.0f) {
        lines.push_back({paragraph, Width(font, paragraph)});
        return;
    }
    Line line;
    size_t i = 0;
    // The <= lets an empty paragraph through once, so a blank line still yields a Line and takes
    // up height.
    while (i <= paragraph.size()) {
        size_t end = paragraph.find(U' ', i);
        if (end == std::u32string::npos) end = paragraph.size();
        const std::u32string word = paragraph.substr(i, end - i);
        const std::u32string candidate = line.text.empty() ? word : line.text + U' ' + word;
        const float width = Width(font, candidate);
        // A word wider than the limit is not broken: it gets a line to itself and sticks out.
        if (!line.text.empty() && width > maxWidth) {
            lines.push_back(line);
            line = {word, Width(font, word)};
        } else {
            line = {candidate, width};
        }
        i = end + 1;
    }
    lines.push_back(line);
}

}  // namespace

TextLayoutResult LayOutText(const FontFace& font, const std::string& text, float fontSize, const Rect& rect,
                            TextAnchor alignment) {
    TextLayoutResult result;
    // Written this way round, the test also turns away NaN.
    if (!(fontSize > 0.0f)) return result;
    const std::u32string all = DecodeUtf8(text);
    std::vector<Line> lines;
    // A rectangle 200 wide at font size 20 leaves 10 ems per line.
    const float maxWidth = rect.width > 0.0f ? rect.width / fontSize : 0.0f;
    size_t start = 0;
    while (true) {
        size_t end = all.find(U'\n', start);
        std::u32string paragraph = all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
        std::erase(paragraph, U'\r');
        Wrap(font, paragraph, maxWidth, lines);
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    result.lineCount = static_cast<int>(lines.size());

    // An alignment value of 5 gives column 2 and row 1: right, middle.
    const int column = static_cast<int>(alignment) % 3;  // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(alignment) / 3;     // 0 upper, 1 middle, 2 lower
    const float lineHeight = font.lineHeight() * fontSize;
    // Wrap adds at least one line per paragraph, so size() - 1 cannot wrap around. Three lines
    // make two line heights plus one ascent-to-descent span.
    const float blockHeight = (font.ascent() - font.descent()) * fontSize + lineHeight * (lines.size() - 1);
    float top = rect.yMax();
    if (row == 1) top = rect.center().y + blockHeight * 0.5f;
    if (row == 2) top = rect.yMin() + blockHeight;

    float widest = 0.0f;
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        const float width = line.width * fontSize;
        widest = std::max(widest, width);
        float x = rect.xMin();
        if (column == 1) x = rect.center().x - width * 0.5f;
        if (column == 2) x = rect.xMax() - width;
        const float baseline = top - font.ascent() * fontSize - lineHeight * static_cast<float>(l);
        for (size_t i = 0; i < line.text.size(); ++i) {
            const char32_t c = line.text[i];
            // Spaces and tabs yield no glyph but still advance the pen.
            if (c != U' ' && c != U'\t') result.glyphs.push_back({c, Vector2(x, baseline)});
            x += font.Advance(c) * fontSize;
            if (i + 1 < line.text.size()) x += font.Kerning(c, line.text[i + 1]) * fontSize;
        }
    }
    float left = rect.xMin();
    if (column == 1) left = rect.center().x - widest * 0.5f;
    if (column == 2) left = rect.xMax() - widest;
    // The box spans the widest line and the font's full line metrics, not the outlines of the
    // glyphs.
    result.inkBox = Rect(left, top - blockHeight, widest, blockHeight);
    return result;
}

}  // namespace engine
