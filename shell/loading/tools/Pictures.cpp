/*
 * Draws the logos and loading pictures in code and moves pictures to and from PNG files. A
 * recipe's function makes a Canvas, paints shapes and text on it from back to front, and turns the
 * result into 8-bit RGBA with ToPicture. Shapes pass through Fill and glyphs through stb_truetype,
 * but both end in Paint, which blends and checks the bounds. Loaded fonts stay in a static table
 * shared by the Text calls. A missing font or glyph and a failed read or write are thrown as
 * std::runtime_error.
 */
#include "shell/loading/tools/Pictures.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace shell::pictures {

namespace fs = std::filesystem;

namespace {

// Channels run from 0 to 1, and the colour is not multiplied by its alpha.
struct Rgba {
    float r, g, b, a;
};

// 0x00897B becomes r 0, g 137/255 = 0.537 and b 123/255 = 0.482.
Rgba Hex(unsigned rgb, float a = 1.0f) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// A canvas in floats; shapes are painted "over" what is there, with their coverage as extra alpha.
class Canvas {
public:
    Canvas(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), {0, 0, 0, 0}) {}

    void Paint(int x, int y, Rgba colour, float coverage) {
        // Pixels outside the canvas are skipped, so shapes and glyphs may hang over its edges.
        if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0.0f) return;
        Rgba& dst = pixels_[static_cast<size_t>(y * width_ + x)];
        const float a = colour.a * std::min(coverage, 1.0f);
        const float out = a + dst.a * (1.0f - a);
        // Both layers are fully transparent here, and the divisions below would be by zero.
        if (out <= 0.0f) return;
        // Dividing by the new alpha gives back a plain colour. Red at alpha 0.5 on an empty pixel
        // stays r = 0.5 / 0.5 = 1 with alpha 0.5, rather than darkening towards the black
        // underneath.
        dst.r = (colour.r * a + dst.r * dst.a * (1.0f - a)) / out;
        dst.g = (colour.g * a + dst.g * dst.a * (1.0f - a)) / out;
        dst.b = (colour.b * a + dst.b * dst.a * (1.0f - a)) / out;
        dst.a = out;
    }

    // Fills where `inside` holds, sampled 4 x 4 times a pixel for smooth edges, within the box.
    void Fill(const std::function<bool(float, float)>& inside, Rgba colour, int x0 = 0, int y0 = 0, int x1 = -1, int y1 = -1) {
        // A negative end stands for the canvas edge, which makes the default box the whole canvas.
        if (x1 < 0) x1 = width_;
        if (y1 < 0) y1 = height_;
        for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) {
                int hits = 0;
                // Samples sit at 0.125, 0.375, 0.625 and 0.875 of the pixel both ways; 8 hits of
                // 16 paint it at half strength.
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5f) / 4.0f, y + (sy + 0.5f) / 4.0f);
                Paint(x, y, colour, hits / 16.0f);
            }
    }

    // The box passed to Fill is a little larger than the shape, because the casts cut off
    // fractions and the upper ends are exclusive.
    void RoundedRect(float x, float y, float w, float h, float radius, Rgba colour) {
        Fill([=](float px, float py) {
                 // The nearest point of the rectangle inset by `radius`. Along the straight sides
                 // one difference is 0, so the distance test cuts just the corners: with a corner
                 // at (126, 50) and radius 48, (130, 54) is 44 off both ways from (174, 98), and
                 // 3872 > 2304 leaves it out. The radius may be at most half of either side, or
                 // the clamp limits cross.
                 const float cx = std::clamp(px, x + radius, x + w - radius), cy = std::clamp(py, y + radius, y + h - radius);
                 return px >= x && px <= x + w && py >= y && py <= y + h &&
                        (px - cx) * (px - cx) + (py - cy) * (py - cy) <= radius * radius;
             },
             colour, static_cast<int>(x) - 1, static_cast<int>(y) - 1, static_cast<int>(x + w) + 2, static_cast<int>(y + h) + 2);
    }

    void Disc(float cx, float cy, float r, Rgba colour) {
        Fill([=](float px, float py) { return (px - cx) * (px - cx) + (py - cy) * (py - cy) <= r * r; }, colour,
             static_cast<int>(cx - r) - 1, static_cast<int>(cy - r) - 1, static_cast<int>(cx + r) + 2, static_cast<int>(cy + r) + 2);
    }

    // A thick line with round ends.
    void Stroke(float ax, float ay, float bx, float by, float halfWidth, Rgba colour) {
        Fill([=](float px, float py) {
                 const float dx = bx - ax, dy = by - ay;
                 // How far along the line the nearest point lies. Limiting it to 0..1 makes the
                 // end point the nearest one beyond the ends, which rounds them. The two ends must
                 // differ, as their squared distance is the divisor.
                 const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
                 const float qx = ax + t * dx - px, qy = ay + t * dy - py;
                 return qx * qx + qy * qy <= halfWidth * halfWidth;
             },
             colour, static_cast<int>(std::min(ax, bx) - halfWidth) - 1, static_cast<int>(std::min(ay, by) - halfWidth) - 1,
             static_cast<int>(std::max(ax, bx) + halfWidth) + 2, static_cast<int>(std::max(ay, by) + halfWidth) + 2);
    }

    // One line of text centred on x, its baseline at y, `pixels` high.
    void Text(const std::string& utf8, const fs::path& fontFile, float pixels, float centreX, float baseline, Rgba colour);

    // Gives rows from the top down, four bytes a pixel, without padding, which is the layout
    // WritePng describes to stb. Channels are rounded, not cut: 0.5 is 127.5 and becomes 128.
    Picture ToPicture() const {
        Picture picture{width_, height_, {}};
        picture.rgba.reserve(pixels_.size() * 4);
        for (const Rgba& p : pixels_)
            for (float channel : {p.r, p.g, p.b, p.a})
                picture.rgba.push_back(static_cast<unsigned char>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)));
        return picture;
    }

private:
    int width_, height_;
    std::vector<Rgba> pixels_;
};

// Decodes UTF-8, taking the input as well formed: the first byte tells the length, and each later
// byte adds six bits. ED 8C 81 starts as 0x0D, then becomes 0x34C and finally U+D301.
std::vector<char32_t> CodePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n && i + static_cast<size_t>(k) < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}

// stb_truetype keeps a pointer into the data it was given, so `bytes` must stay unchanged for as
// long as `info` is used.
struct Font {
    std::string bytes;
    stbtt_fontinfo info{};
};

const Font& LoadFont(const fs::path& file) {
    static std::map<fs::path, std::unique_ptr<Font>> fonts;
    // This makes an empty slot for a new path. If loading throws, the slot stays empty and the
    // next call tries again.
    auto& slot = fonts[file];
    if (slot) return *slot;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("font " + file.string() + " is missing (scripts/deps.sh installs it)");
    std::ostringstream text;
    text << in.rdbuf();
    auto font = std::make_unique<Font>();
    font->bytes = text.str();
    const auto* data = reinterpret_cast<const unsigned char*>(font->bytes.data());
    if (!stbtt_InitFont(&font->info, data, stbtt_GetFontOffsetForIndex(data, 0)))
        throw std::runtime_error(file.string() + " is not a font stb_truetype reads");
    // Stored after stb has accepted the data. The move hands over the pointer and leaves the Font
    // where it is, so `info` still points at valid bytes.
    slot = std::move(font);
    return *slot;
}

void Canvas::Text(const std::string& utf8, const fs::path& fontFile, float pixels, float centreX, float baseline, Rgba colour) {
    const Font& font = LoadFont(fontFile);
    // The height covers ascent to descent, so capital letters come out lower than `pixels`.
    const float scale = stbtt_ScaleForPixelHeight(&font.info, pixels);
    const std::vector<char32_t> text = CodePoints(utf8);
    // Glyph 0 means the font lacks the character. Checking the whole line first means a failure
    // leaves no half-painted text.
    for (char32_t cp : text)
        if (!stbtt_FindGlyphIndex(&font.info, static_cast<int>(cp)))
            throw std::runtime_error(fontFile.string() + " has no glyph for U+" + std::to_string(static_cast<unsigned>(cp)));
    // Width first, to centre the line.
    float width = 0.0f;
    // Has to add up the same advances and kerning as the drawing loop, or the line would sit off
    // centre.
    for (size_t i = 0; i < text.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font.info, static_cast<int>(text[i]), &advance, &bearing);
        width += advance * scale;
        if (i + 1 < text.size()) width += scale * stbtt_GetCodepointKernAdvance(&font.info, static_cast<int>(text[i]), static_cast<int>(text[i + 1]));
    }
    float pen = centreX - width / 2.0f;
    for (size_t i = 0; i < text.size(); ++i) {
        const int cp = static_cast<int>(text[i]);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font.info, cp, &advance, &bearing);
        // The fraction of the pen goes into the glyph's rendering and the whole part into its
        // place: a pen at 100.3 draws with a shift of 0.3 from column 100.
        const float shift = pen - std::floor(pen);
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBoxSubpixel(&font.info, cp, scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // A space has an empty box; it paints nothing but still moves the pen.
        if (w > 0 && h > 0) {
            std::vector<unsigned char> coverage(static_cast<size_t>(w * h));
            stbtt_MakeCodepointBitmapSubpixel(&font.info, coverage.data(), w, h, w, scale, scale, shift, 0.0f, cp);
            // y0 is measured from the baseline, negative upwards: a glyph 50 pixels tall above a
            // baseline of 440 starts at row 390.
            const int left = static_cast<int>(std::floor(pen)) + x0, top = static_cast<int>(std::lround(baseline)) + y0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) Paint(left + x, top + y, colour, coverage[static_cast<size_t>(y * w + x)] / 255.0f);
        }
        pen += advance * scale;
        if (i + 1 < text.size()) pen += scale * stbtt_GetCodepointKernAdvance(&font.info, cp, static_cast<int>(text[i + 1]));
    }
}

// The maker: a teal disc with a white "M" of two peaks, like wind over a hill, and the name under it.
Picture MakerLogo() {
    Canvas c(512, 512);
    const Rgba teal = Hex(0x00897B), white = Hex(0xFFFFFF), dark = Hex(0x004D40);
    c.Disc(256, 200, 160, teal);
    // Smaller than the disc beneath by 24 pixels, which stay visible as a darker ring.
    c.Disc(256, 200, 136, Hex(0x26A69A));
    // y grows downwards, so y0 is the foot of the letter and y1 its peaks. The strokes share end
    // points, and their round ends close the joints.
    const float y0 = 270, y1 = 130;
    c.Stroke(150, y0, 200, y1, 18, white);
    c.Stroke(200, y1, 256, 220, 18, white);
    c.Stroke(256, 220, 312, y1, 18, white);
    c.Stroke(312, y1, 362, y0, 18, white);
    c.Stroke(120, 300, 392, 300, 9, Hex(0xB2DFDB));
    c.Text("MARROWIND", LatinFont(), 78, 256, 440, dark);
    c.Text("GAMES", LatinFont(), 40, 256, 490, teal);
    return c.ToPicture();
}

// The partner: a red rounded square with a white cross and the clinic's name.
Picture PartnerLogo() {
    Canvas c(512, 512);
    const Rgba red = Hex(0xE53935), white = Hex(0xFFFFFF), dark = Hex(0xB71C1C);
    c.RoundedRect(126, 50, 260, 260, 48, red);
    // Both bars are centred on (256, 180), the middle of the red square.
    c.RoundedRect(226, 90, 60, 180, 14, white);
    c.RoundedRect(166, 150, 180, 60, 14, white);
    c.Text("LUMEN", LatinFont(), 84, 256, 420, dark);
    c.Text("CLINIC", LatinFont(), 44, 256, 480, red);
    return c.ToPicture();
}

// A loading picture: a rounded panel with a heading and a tip.
Picture LoadingPicture(const fs::path& font, const std::string& heading, const std::string& tip, unsigned panel) {
    Canvas c(960, 240);
    c.RoundedRect(4, 4, 952, 232, 36, Hex(panel, 0.92f));
    // A faint white layer that lightens the panel; together they reach an alpha of 0.06 + 0.92 x
    // 0.94 = 0.925.
    c.RoundedRect(4, 4, 952, 232, 36, Hex(0xFFFFFF, 0.06f));
    c.Text(heading, font, 52, 480, 88, Hex(0xFFE082));
    // Text neither wraps nor shrinks, so a tip wider than the 960 pixels loses its ends.
    c.Text(tip, font, 56, 480, 180, Hex(0xFFFFFF));
    return c.ToPicture();
}

}  // namespace

// The paths are fixed; on a machine without the font, LoadFont throws when a picture first needs
// it.
fs::path LatinFont() { return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"; }
fs::path KoreanFont() { return "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf"; }
fs::path JapaneseFont() { return "/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf"; }

const std::vector<Recipe>& Recipes() {
    // Building the list draws nothing and opens no font; that waits for a call of `draw`. A new
    // string needs a font with glyphs for its whole text.
    static const std::vector<Recipe> recipes = {
        {"MakerLogo", MakerLogo},
        {"PartnerLogo", PartnerLogo},
        {"Loading_01", [] { return LoadingPicture(LatinFont(), "TIP", "Stand still in a zone to use it", 0x1565C0); }},
        {"Loading_02", [] { return LoadingPicture(LatinFont(), "TIP", "Walk over the cash to collect it", 0x2E7D32); }},
        {"Loading_03", [] { return LoadingPicture(LatinFont(), "TIP", "Open more beds for more patients", 0x6A1B9A); }},
        {"Loading_kr_01", [] { return LoadingPicture(KoreanFont(), "팁", "구역 안에 멈춰 서면 작동해요", 0x1565C0); }},
        {"Loading_kr_02", [] { return LoadingPicture(KoreanFont(), "팁", "돈 위를 걸으면 돈을 모아요", 0x2E7D32); }},
        {"Loading_kr_03", [] { return LoadingPicture(KoreanFont(), "팁", "침대를 늘려 더 많은 환자를 받으세요", 0x6A1B9A); }},
        {"Loading_jp_01", [] { return LoadingPicture(JapaneseFont(), "ヒント", "ゾーンの中で止まると使えます", 0x1565C0); }},
        {"Loading_jp_02", [] { return LoadingPicture(JapaneseFont(), "ヒント", "お金の上を歩いて集めよう", 0x2E7D32); }},
        {"Loading_jp_03", [] { return LoadingPicture(JapaneseFont(), "ヒント", "ベッドを増やして患者を迎えよう", 0x6A1B9A); }},
    };
    return recipes;
}

void WritePng(const Picture& picture, const fs::path& file) {
    // The last argument is the bytes in a row. The folder must already exist, since stb does not
    // create it.
    if (!stbi_write_png(file.c_str(), picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4))
        throw std::runtime_error("cannot write " + file.string());
}

Picture ReadPng(const fs::path& file) {
    int w = 0, h = 0, channels = 0;
    // The 4 makes stb convert to RGBA whatever the file holds; `channels` receives the file's own
    // count, so the size below uses 4 instead.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!data) throw std::runtime_error("cannot read " + file.string() + " as a picture");
    // Copied, because the buffer belongs to stb and is released next.
    Picture picture{w, h, std::vector<unsigned char>(data, data + static_cast<size_t>(w * h * 4))};
    stbi_image_free(data);
    return picture;
}

}  // namespace shell::pictures
