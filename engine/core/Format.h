#pragma once
// Number and text formatting with the rules of the .NET invariant culture, which the game's texts,
// analytics names and log lines were written for: '.' decimal point, ',' group separator, '-' sign.
//
// Numeric formats:
//   standard  "D3" (integers: at least 3 digits), "F2" (fixed), "N0"/"N2" (fixed with groups),
//             "E3" (scientific), "G"/"G5" (general), "R" (round trip), "X4" (hex, integers);
//             an empty format is "G". F, N, E and G with a precision round the exact binary value,
//             halves away from zero.
//   custom    '0' (digit or zero), '#' (digit if significant), '.', ',' (groups; before the point or
//             at the end it divides by 1000), '%' (times 100), '‰' (times 1000), "E+0"/"e-00" (exponent), '\' escape,
//             '...' and "..." literals, and up to three ';' sections (positive; negative; zero).
//             A double is first taken to 15 significant digits and a float to 7, then rounded to the
//             format's digits with halves away from zero: "0" of 2.5 is "3", "0.00" of 1.005f is "1.01".
//             Every other character is copied. "#,###.##" of 0 is "" and of 0.5 is ".5", as in .NET.
//   "G" without precision writes the shortest text that reads back as the same float or double, in
//   "1E+30" style once the integer part would need more than 15 digits (7 for a float; more when the
//   shortest digits are longer) or the value is below 1E-04: 0.1 -> "0.1", 2 -> "2", 1e15 -> "1E+15",
//   123456789012345 -> "123456789012345", 1e30 -> "1E+30", 1e-5 -> "1E-05", 1e7f -> "1E+07".
//   NaN and the infinities print "NaN", "Infinity" and "-Infinity" under every format.
//   Zero has no sign: -0.0 prints "0", and -0.001 under "0.00" prints "0.00" (as the .NET Framework
//   runtime of the engine does; later .NET versions print "-0.00").
//
// A format that cannot apply (an unknown standard letter, "D" or "X" of a floating value, a precision
// above 999) throws std::invalid_argument naming the format.
#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

std::string FormatNumber(double value, std::string_view format);
// Formats the value as the float it is: 7 significant digits in custom formats, float shortest round trip.
std::string FormatNumber(float value, std::string_view format);
std::string FormatInt(long long value, std::string_view format);
std::string FormatUInt(unsigned long long value, std::string_view format);

template <std::integral T>
std::string FormatNumber(T value, std::string_view format) {
    if constexpr (std::is_unsigned_v<T>) {
        return FormatUInt(value, format);
    } else {
        return FormatInt(value, format);
    }
}

// One argument of a composite format. Integers, floats, doubles and bools keep their kind (a float
// formats as a float); text is copied as is and ignores an item format; bools print "True" / "False";
// any type with ToString(std::string_view format) or ToString() prints through it.
class FormatArg {
public:
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    FormatArg(T value) {
        if constexpr (std::is_unsigned_v<T>) {
            value_ = static_cast<unsigned long long>(value);
        } else {
            value_ = static_cast<long long>(value);
        }
    }
    FormatArg(bool value) : value_(value) {}
    FormatArg(char value) : value_(std::string(1, value)) {}
    FormatArg(float value) : value_(value) {}
    FormatArg(double value) : value_(value) {}
    FormatArg(const char* value) : value_(std::string(value ? value : "")) {}
    FormatArg(char* value) : FormatArg(static_cast<const char*>(value)) {}
    // Any other pointer would silently print as a bool; refuse it.
    template <typename T>
    FormatArg(T*) = delete;
    FormatArg(std::string value) : value_(std::move(value)) {}
    FormatArg(std::string_view value) : value_(std::string(value)) {}

    template <typename T>
        requires requires(const T& t, std::string_view f) {
            { t.ToString(f) } -> std::convertible_to<std::string>;
        }
    FormatArg(const T& object) : value_(Printer([object](std::string_view f) { return std::string(object.ToString(f)); })) {}

    template <typename T>
        requires(!requires(const T& t, std::string_view f) { t.ToString(f); }) && requires(const T& t) {
            { t.ToString() } -> std::convertible_to<std::string>;
        }
    FormatArg(const T& object) : value_(Printer([object](std::string_view) { return std::string(object.ToString()); })) {}

    // The argument's text under an item format ("" for the default).
    std::string ToString(std::string_view format) const;

private:
    using Printer = std::function<std::string(std::string_view)>;
    std::variant<long long, unsigned long long, double, float, bool, std::string, Printer> value_;
};

// Composite formatting: "{index[,alignment][:format]}" items, "{{" and "}}" for literal braces.
// A positive alignment pads on the left to that width, a negative one on the right. The format of an
// item runs to the next '}' and may not contain '{'. A bad pattern (an index out of range, an unclosed
// or stray brace, a malformed item or an item format that does not apply) throws std::invalid_argument
// whose message quotes the pattern.
std::string Format(std::string_view pattern, const std::vector<FormatArg>& args);

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    std::vector<FormatArg> list;  // built in place: an initializer list would copy every argument
    list.reserve(sizeof...(Args));
    (list.emplace_back(args), ...);
    return Format(pattern, list);
}

}  // namespace engine
