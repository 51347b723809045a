/*
 * Makes the renderer's own pictures in memory from a name, reading no file. BuiltinImage matches
 * the name and hands Paint a function from pixel position to opacity; for all but the soft disc
 * that is a signed distance turned into coverage by Cover. Shapes are combined on these values:
 * the smaller coverage keeps an overlap, the smaller distance joins two shapes. Palette names take
 * another path, which parses colours and fills opaque cells. An unknown name or a malformed
 * palette gives no picture.
 */
#include "engine/render/BuiltinImages.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace engine {

namespace {

constexpr int kSize = 128;

// Coverage from a signed distance in pixels (negative inside).
float Cover(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Samples alphaAt at pixel centres, which run from -63.5 to 63.5 on both axes. Row 0 is the lowest
// y, which gives the bottom to top order RgbaImage asks for.
RgbaImage Paint(const std::function<float(float, float)>& alphaAt) {
    RgbaImage image{kSize, kSize, std::vector<unsigned char>(static_cast<size_t>(kSize) * kSize * 4)};
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            // Centred coordinates in pixels, y up.
            const float px = x + 0.5f - kSize * 0.5f, py = y + 0.5f - kSize * 0.5f;
            unsigned char* p = &image.pixels[(static_cast<size_t>(y) * kSize + x) * 4];
            // White even where alpha is 0, so that filtering across an edge does not mix in black.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<unsigned char>(std::lround(std::clamp(alphaAt(px, py), 0.0f, 1.0f) * 255.0f));
        }
    }
    return image;
}

// Distance from p to the segment a-b: t is the projection onto the line, clamped so that points
// past an end measure to that end. The ends must differ, since the squared length is the divisor.
float Segment(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// Inside the triangle (a, b, c): negative distance to its nearest edge; outside: positive.
float Triangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
    auto side = [&](float x0, float y0, float x1, float y1) { return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0); };
    // Holds for corners given clockwise with y up, as the arrow's head gives them; in the other
    // order the inside would count as outside.
    const bool inside = side(ax, ay, bx, by) <= 0 && side(bx, by, cx, cy) <= 0 && side(cx, cy, ax, ay) <= 0;
    const float d = std::min({Segment(px, py, ax, ay, bx, by), Segment(px, py, bx, by, cx, cy), Segment(px, py, cx, cy, ax, ay)});
    return inside ? -d : d;
}

// "Builtin/Palette/rrggbb-rrggbb-...": a row of opaque cells four pixels wide, one per colour.
std::optional<RgbaImage> Palette(const std::string& colours) {
    constexpr int kCell = 4, kRows = 4;
    std::vector<unsigned> cells;
    // Each step covers six digits and a dash: "ff0000-00ff00" is read at 0 and 7, giving two cells
    // and a picture 8 pixels wide.
    for (size_t at = 0; at < colours.size(); at += 7) {
        const std::string hex = colours.substr(at, 6);
        if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
        if (at + 6 < colours.size() && colours[at + 6] != '-') return std::nullopt;
        cells.push_back(static_cast<unsigned>(std::stoul(hex, nullptr, 16)));
    }
    if (cells.empty()) return std::nullopt;
    const int width = static_cast<int>(cells.size()) * kCell;
    RgbaImage image{width, kRows, std::vector<unsigned char>(static_cast<size_t>(width) * kRows * 4)};
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned c = cells[static_cast<size_t>(x / kCell)];
            unsigned char* p = &image.pixels[(static_cast<size_t>(y) * width + x) * 4];
            // The casts keep the low byte: 0xff8000 gives 255, 128, 0.
            p[0] = static_cast<unsigned char>(c >> 16), p[1] = static_cast<unsigned char>(c >> 8), p[2] = static_cast<unsigned char>(c), p[3] = 255;
        }
    return image;
}

}  // namespace

std::optional<RgbaImage> BuiltinImage(const std::string& name) {
    if (const std::string prefix = "Builtin/Palette/"; name.rfind(prefix, 0) == 0) return Palette(name.substr(prefix.size()));
    // 63 pixels, one short of the half size, so the smoothed edge fades out before the picture's
    // border.
    const float r = kSize * 0.5f - 1.0f;
    if (name == "Builtin/Circle") return Paint([r](float x, float y) { return Cover(std::hypot(x, y) - r); });
    if (name == "Builtin/Ring")
        return Paint([r](float x, float y) {
            const float d = std::hypot(x, y);
            return std::min(Cover(d - r), Cover(r * 0.8f - d));
        });
    if (name == "Builtin/WideRing")
        return Paint([r](float x, float y) {
            const float d = std::hypot(x, y);
            return std::min(Cover(d - r), Cover(r * 0.66f - d));
        });
    if (name == "Builtin/SoftDisc")
        return Paint([r](float x, float y) {
            // Smoothstep from 0 at the rim to 1 in the centre: halfway out t is 0.5 and so is the
            // opacity.
            const float t = std::clamp(1.0f - std::hypot(x, y) / r, 0.0f, 1.0f);
            return t * t * (3.0f - 2.0f * t);
        });
    if (name == "Builtin/RoundedRect")
        return Paint([r](float x, float y) {
            const float corner = r * 0.3f;
            // Measured from an inner box shrunk by the corner radius. At x = 63, y = 0, qx is
            // 18.9, the same as the corner, so the distance is 0 and the pixel is half covered.
            const float qx = std::fabs(x) - (r - corner), qy = std::fabs(y) - (r - corner);
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f);
            return Cover(outside - corner);
        });
    if (name == "Builtin/CornerCut")
        // Solid outside a quarter disc centred on the upper right corner, as wide as the picture: laid
        // over a screen's lower left corner it rounds it off (mirrored, any other corner).
        return Paint([](float x, float y) { return Cover(kSize - std::hypot(x - kSize * 0.5f, y - kSize * 0.5f)); });
    if (name == "Builtin/Arrow")
        return Paint([r](float x, float y) {
            // Head: a triangle over the upper half; shaft: a bar under it.
            const float head = Triangle(x, y, -r * 0.85f, 0.0f, 0.0f, r, r * 0.85f, 0.0f);
            // The bar's top reaches half a pixel into the head, so the two overlap where they
            // join.
            const float shaftX = std::fabs(x) - r * 0.3f, shaftY = std::max(y - 0.5f, -r - y);
            const float shaft = std::max(shaftX, shaftY);
            return Cover(std::min(head, shaft));
        });
    return std::nullopt;
}

}  // namespace engine
