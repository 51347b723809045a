/*
 * Arithmetic runs channel by channel, alpha included, and does not clamp, so sums and products may
 * leave [0, 1]; the range is enforced only on conversion to Color32. That conversion is implicit
 * in both directions, so either form can be passed where the other is expected, with a loss of
 * precision on the way to bytes. Both forms interpolate through LerpUnclamped, with Lerp limiting
 * t first.
 */
#pragma once
// Linear RGBA colour with float channels in [0, 1], and its 8-bit form Color32.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Mathf.h"
#include "engine/core/Vector4.h"

namespace engine {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    // Three arguments give an opaque colour, whereas the default constructor leaves alpha at 0,
    // the same value as clear.
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color(const Vector4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr explicit operator Vector4() const { return Vector4(r, g, b, a); }

    // Only declared here, because Color is still incomplete inside its own definition; the inline
    // constexpr definitions below give all including files one shared object.
    static const Color red, green, blue, white, black, yellow, cyan, magenta, gray, grey, clear;

    // The weights add up to 1, so white gives 1 and pure green 0.587; alpha plays no part.
    float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
    float maxColorComponent() const { return Mathf::Max(Mathf::Max(r, g), b); }

    // A t outside [0, 1] extrapolates: a channel going from 0.2 to 0.6 gives 0.8 at t = 1.5.
    static Color LerpUnclamped(const Color& x, const Color& y, float t) {
        return Color(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t);
    }
    static Color Lerp(const Color& x, const Color& y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }

    // "RGBA(r, g, b, a)" with each channel in `format` (default three decimals).
    std::string ToString(std::string_view format = {}) const;
};

inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
// The engine's yellow is slightly warm, not pure (1, 1, 0).
inline constexpr Color Color::yellow{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

inline Color operator+(const Color& x, const Color& y) { return Color(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a); }
inline Color operator-(const Color& x, const Color& y) { return Color(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a); }
// Channel by channel, as tints combine.
inline Color operator*(const Color& x, const Color& y) { return Color(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a); }
// Alpha is scaled too: white * 0.5f is (0.5, 0.5, 0.5, 0.5), half transparent as well as darker.
inline Color operator*(const Color& x, float d) { return Color(x.r * d, x.g * d, x.b * d, x.a * d); }
inline Color operator*(float d, const Color& x) { return x * d; }
inline Color operator/(const Color& x, float d) { return Color(x.r / d, x.g / d, x.b / d, x.a / d); }
// Approximate, like the vectors: within 1e-5 as a 4-vector.
inline bool operator==(const Color& x, const Color& y) { return Vector4(x) == Vector4(y); }
inline bool operator!=(const Color& x, const Color& y) { return !(x == y); }

// 8-bit RGBA. From Color: each channel clamped to [0, 1], times 255, rounded (halves to even);
// back to Color: each channel / 255.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    // Deliberately not explicit, yet lossy: 0.5 becomes 127.5, rounds to the even 128, and comes
    // back as about 0.502.
    Color32(const Color& c)
        : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    constexpr operator Color() const { return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f); }

    static Color32 LerpUnclamped(Color32 x, Color32 y, float t);
    static Color32 Lerp(Color32 x, Color32 y, float t) { return LerpUnclamped(x, y, Mathf::Clamp01(t)); }

    std::string ToString() const;  // "RGBA(255, 0, 0, 255)"

private:
    // The clamp has to come before the cast, since converting a float beyond the byte's range is
    // undefined behaviour.
    static std::uint8_t ToByte(float channel) {
        return static_cast<std::uint8_t>(Mathf::Round(Mathf::Clamp01(channel) * 255.0f));
    }
};

// Exact on all four bytes, unlike the tolerant comparison of Color.
inline bool operator==(Color32 x, Color32 y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
inline bool operator!=(Color32 x, Color32 y) { return !(x == y); }

}  // namespace engine
