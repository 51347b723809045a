#include "engine/core/Color.h"

#include "engine/core/Format.h"

namespace engine {

std::string Color::ToString(std::string_view format) const {
    if (format.empty()) format = "F3";
    return "RGBA(" + FormatNumber(r, format) + ", " + FormatNumber(g, format) + ", " + FormatNumber(b, format) + ", " +
           FormatNumber(a, format) + ")";
}

Color32 Color32::LerpUnclamped(Color32 x, Color32 y, float t) {
    // Truncated toward zero per channel, as the engine's 8-bit interpolation does; kept within a byte
    // (and NaN taken as 0) so an extrapolating t cannot wrap around.
    auto channel = [t](std::uint8_t from, std::uint8_t to) {
        float v = from + (to - from) * t;
        if (!(v > 0.0f)) return std::uint8_t{0};
        return static_cast<std::uint8_t>(Mathf::Min(v, 255.0f));
    };
    return Color32(channel(x.r, y.r), channel(x.g, y.g), channel(x.b, y.b), channel(x.a, y.a));
}

std::string Color32::ToString() const {
    return Format("RGBA({0}, {1}, {2}, {3})", static_cast<int>(r), static_cast<int>(g), static_cast<int>(b),
                  static_cast<int>(a));
}

}  // namespace engine
