#pragma once
// A small raster for charts: filled rectangles, lines of some width, dots and text (DejaVu Sans through
// stb_truetype), all blended with an opacity, written out as a PNG.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace balance {

class CanvasError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0;
};

class Canvas {
public:
    // Throws CanvasError when the font cannot be read.
    Canvas(int width, int height, Colour background, const std::filesystem::path& font);
    ~Canvas();

    int width() const { return width_; }
    int height() const { return height_; }

    void FillRect(double x0, double y0, double x1, double y1, Colour colour, double opacity = 1.0);
    void Line(double x0, double y0, double x1, double y1, double thickness, Colour colour, double opacity = 1.0);
    void Dot(double x, double y, double radius, Colour colour, double opacity = 1.0);
    // Text with its top left at (x, y); `size` is the line height in pixels. Returns the width drawn.
    double Text(double x, double y, const std::string& text, double size, Colour colour);
    double TextWidth(const std::string& text, double size) const;
    // Text turned a quarter to the left (reading upwards), its baseline's start at (x, y).
    void TextUp(double x, double y, const std::string& text, double size, Colour colour);

    const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // RGB rows, top first
    // Throws CanvasError naming the file when it cannot be written.
    void WritePng(const std::filesystem::path& file) const;

    // The font charts are drawn with: $HOSPITAL_FONT when set, else DejaVu Sans.
    static std::filesystem::path DefaultFont();

private:
    struct Font;
    // A black canvas sharing another's font (for text drawn turned).
    Canvas(std::shared_ptr<const Font> font, int width, int height);
    void Blend(int x, int y, Colour colour, double coverage);
    std::shared_ptr<const Font> font_;
    int width_, height_;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace balance
