/*
 * Draws rectangles, lines, dots and text into an RGB byte buffer in memory and saves it as a PNG.
 * Each shape works out how much of a pixel it covers and passes that to Blend, the one place where
 * drawing changes pixels and where the picture's edges are enforced. Coordinates are fractional
 * pixels with y growing downwards, and later drawing lies over earlier drawing. The font is loaded
 * once by the public constructor and shared with the scratch canvas that turned text needs.
 */
#include "app/balance/Canvas.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace balance {

// The stb info keeps a pointer into data, so the bytes have to stay in place for as long as info
// is used. Keeping both in one shared object ties their lifetimes together.
struct Canvas::Font {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

std::filesystem::path Canvas::DefaultFont() {
    // A variable that is set but empty counts as not set.
    if (const char* font = std::getenv("HOSPITAL_FONT"); font && *font) return font;
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

Canvas::Canvas(int width, int height, Colour background, const std::filesystem::path& font)
    : width_(width), height_(height) {
    if (width <= 0 || height <= 0) throw CanvasError("a picture needs a positive size");
    auto face = std::make_shared<Font>();
    std::ifstream in(font, std::ios::binary);
    face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const unsigned char* data = face->data.data();
    // A file that is missing or empty leaves no bytes to parse, so it is given the failing offset
    // without asking stb to look at them.
    const int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, data, offset))
        throw CanvasError("cannot read the font '" + font.string() + "' (set HOSPITAL_FONT to a TrueType file)");
    font_ = std::move(face);
    // Three bytes a pixel, row after row from the top. The cast comes first so that the product is
    // worked out in size_t and not in int.
    pixels_.resize(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < pixels_.size(); i += 3) {
        pixels_[i] = background.r;
        pixels_[i + 1] = background.g;
        pixels_[i + 2] = background.b;
    }
}

// The private constructor for scratch pictures: it reuses a loaded font and starts out black,
// which TextUp relies on.
Canvas::Canvas(std::shared_ptr<const Font> font, int width, int height)
    : font_(std::move(font)), width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 3, 0) {}

Canvas::~Canvas() = default;

// Mixes the colour into one pixel in proportion to coverage: black at 0.25 over 255 gives 191.
// Points outside the picture are ignored, so callers may draw past the edges, and coverage above 1
// is cut to 1 to keep each channel within a byte.
void Canvas::Blend(int x, int y, Colour colour, double coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0) return;
    coverage = std::min(coverage, 1.0);
    std::uint8_t* pixel = &pixels_[(static_cast<size_t>(y) * width_ + x) * 3];
    const std::uint8_t channels[3] = {colour.r, colour.g, colour.b};
    for (int c = 0; c < 3; ++c)
        pixel[c] = static_cast<std::uint8_t>(std::lround(pixel[c] + (channels[c] - pixel[c]) * coverage));
}

void Canvas::FillRect(double x0, double y0, double x1, double y1, Colour colour, double opacity) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    const int left = std::max(0, static_cast<int>(std::floor(x0))), right = std::min(width_, static_cast<int>(std::ceil(x1)));
    const int top = std::max(0, static_cast<int>(std::floor(y0))), bottom = std::min(height_, static_cast<int>(std::ceil(y1)));
    for (int y = top; y < bottom; ++y) {
        const double rowCover = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        for (int x = left; x < right; ++x) {
            const double cover = rowCover * (std::min<double>(x + 1, x1) - std::max<double>(x, x0));
            Blend(x, y, colour, cover * opacity);
        }
    }
}

void Canvas::Line(double x0, double y0, double x1, double y1, double thickness, Colour colour, double opacity) {
    // Coverage from the distance of each pixel centre to the segment, so the edges come out smooth.
    const double half = thickness / 2.0;
    // The box is half the thickness plus one pixel wider than the segment, which leaves room for
    // the soft edge.
    const int left = static_cast<int>(std::floor(std::min(x0, x1) - half - 1));
    const int right = static_cast<int>(std::ceil(std::max(x0, x1) + half + 1));
    const int top = static_cast<int>(std::floor(std::min(y0, y1) - half - 1));
    const int bottom = static_cast<int>(std::ceil(std::max(y0, y1) + half + 1));
    const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    for (int y = std::max(0, top); y <= std::min(height_ - 1, bottom); ++y)
        for (int x = std::max(0, left); x <= std::min(width_ - 1, right); ++x) {
            const double px = x + 0.5 - x0, py = y + 0.5 - y0;
            // t is the nearest point along the segment, from 0 at the start to 1 at the end.
            // Clamping it rounds the ends, and a segment of no length uses its start, which avoids
            // a division by zero.
            const double t = length2 > 0.0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
            const double distance = std::hypot(px - t * dx, py - t * dy);
            // Coverage falls from full to none over one pixel around the edge: with thickness 2 it
            // is 1 up to a distance of 0.5 and 0 from 1.5 on.
            Blend(x, y, colour, std::clamp(half + 0.5 - distance, 0.0, 1.0) * opacity);
        }
}

// A line of no length has the same distance rule in every direction, so it comes out as a disc.
void Canvas::Dot(double x, double y, double radius, Colour colour, double opacity) {
    Line(x, y, x, y, radius * 2.0, colour, opacity);
}

// Adds up the same advances and kerning as Text, so the two have to change together or measured
// text will not fit where it is drawn.
double Canvas::TextWidth(const std::string& text, double size) const {
    const float scale = stbtt_ScaleForPixelHeight(&font_->info, static_cast<float>(size));
    double width = 0.0;
    for (size_t i = 0; i < text.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font_->info, static_cast<unsigned char>(text[i]), &advance, &bearing);
        width += advance * scale;
        if (i + 1 < text.size())
            width += scale * stbtt_GetCodepointKernAdvance(&font_->info, static_cast<unsigned char>(text[i]),
                                                          static_cast<unsigned char>(text[i + 1]));
    }
    return width;
}

// Text is ASCII here (unlock names, numbers, labels); each glyph is rendered with stb's own rasteriser.
double Canvas::Text(double x, double y, const std::string& text, double size, Colour colour) {
    const float scale = stbtt_ScaleForPixelHeight(&font_->info, static_cast<float>(size));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font_->info, &ascent, &descent, &gap);
    // The given y is the top of the text, while glyphs are placed from the baseline, which lies
    // the font's ascent below it.
    const double baseline = y + ascent * scale;
    double pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        const int codepoint = static_cast<unsigned char>(text[i]);
        int w = 0, h = 0, xoff = 0, yoff = 0;
        // The fraction of the pen position goes into the rasteriser and the whole part into the
        // column, so at 10.25 the glyph is drawn shifted by 0.25 from column 10. Spacing therefore
        // stays even at small sizes.
        const float shift = static_cast<float>(pen - std::floor(pen));
        unsigned char* glyph = stbtt_GetCodepointBitmapSubpixel(&font_->info, scale, scale, shift, 0.0f, codepoint, &w,
                                                                &h, &xoff, &yoff);
        const int gx = static_cast<int>(std::floor(pen)) + xoff, gy = static_cast<int>(std::lround(baseline)) + yoff;
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col) Blend(gx + col, gy + row, colour, glyph[row * w + col] / 255.0);
        stbtt_FreeBitmap(glyph, nullptr);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font_->info, codepoint, &advance, &bearing);
        pen += advance * scale;
        if (i + 1 < text.size())
            pen += scale * stbtt_GetCodepointKernAdvance(&font_->info, codepoint, static_cast<unsigned char>(text[i + 1]));
    }
    return pen - x;
}

// Text reads upwards: it starts at y and climbs, with the tops of the letters to the left and x as
// the right edge.
void Canvas::TextUp(double x, double y, const std::string& text, double size, Colour colour) {
    // Drawn level on a scratch canvas of the same font, then copied turned.
    const int w = static_cast<int>(std::ceil(TextWidth(text, size))) + 2, h = static_cast<int>(std::ceil(size * 1.3));
    Canvas scratch(font_, w, h);
    scratch.Text(0.0, 0.0, text, size, {255, 255, 255});
    const int ox = static_cast<int>(std::lround(x)), oy = static_cast<int>(std::lround(y));
    // Scratch column col goes to y - col, and scratch row 0 lands h pixels left of x. White on
    // black makes the red byte the glyph's coverage, so the text can be blended in any colour.
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            Blend(ox + row - h, oy - col, colour, scratch.pixels_[(static_cast<size_t>(row) * w + col) * 3] / 255.0);
}

void Canvas::WritePng(const std::filesystem::path& file) const {
    // The last argument is the number of bytes from one row to the next; the rows are packed
    // without padding.
    if (!stbi_write_png(file.c_str(), width_, height_, 3, pixels_.data(), width_ * 3))
        throw CanvasError("cannot write the picture '" + file.string() + "'");
}

}  // namespace balance
