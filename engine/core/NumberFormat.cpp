// Numeric formatting in the .NET invariant culture (see Format.h for the rules). A value is first turned
// into decimal digits, the same way .NET does for the kind of format, and the digits are then laid out:
// standard formats by the routines below, custom formats by the pattern interpreter CustomFormat.
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Format.h"

namespace engine {
namespace {

// value = 0.d1 d2 d3 ... x 10^scale; digits carry no leading or trailing zeros and are empty for zero.
// Zero is never negative: -0.0, and a negative value that rounds away to nothing, print without a sign.
struct Number {
    // Carried apart from the digits, since the conversions below work on a magnitude. RoundNumber
    // clears it when nothing is left after rounding.
    bool negative = false;
    std::string digits;
    // Position of the decimal point relative to the first digit. 1234 is "1234" with scale 4, 1200
    // is "12" with scale 4, and 0.05 is "5" with scale -1.
    int scale = 0;
};

// FormatFloating receives floats widened to double. This remembers the original width, which
// decides how many digits are meaningful.
enum class Kind { Double, Float };

// Also the least number of integer digits that "G" without a precision writes out before it turns
// to an exponent; see FormatFloating.
constexpr int kDoubleCustomPrecision = 15;
constexpr int kFloatCustomPrecision = 7;
constexpr int kMaxPrecision = 999;

// The scale stays as it is, because the digits stand after the point: 0.1200 x 10^4 equals 0.12 x
// 10^4.
void StripTrailingZeros(Number& n) {
    while (!n.digits.empty() && n.digits.back() == '0') n.digits.pop_back();
    // Zero has one form, no digits and scale 0; the layout routines test for empty digits and rely
    // on that scale.
    if (n.digits.empty()) n.scale = 0;
}

// The scale is taken before the zeros are stripped, so 1200 becomes "12" with scale 4 and keeps
// its size.
Number FromMagnitude(unsigned long long magnitude, bool negative) {
    Number n;
    n.negative = negative && magnitude != 0;
    if (magnitude != 0) {
        n.digits = std::to_string(magnitude);
        n.scale = static_cast<int>(n.digits.size());
        StripTrailingZeros(n);
    }
    return n;
}

// Reads "d.ddde+XX" (printf and to_chars scientific forms).
Number FromScientific(const char* text, const char* end, bool negative) {
    Number n;
    n.negative = negative;
    const char* p = text;
    for (; p < end && *p != 'e'; ++p) {
        if (*p != '.') n.digits += *p;
    }
    int exponent = 0;
    if (p < end) {
        ++p;
        // from_chars accepts a leading minus but not a plus, so the plus is stepped over first.
        if (p < end && *p == '+') ++p;
        std::from_chars(p, end, exponent);
    }
    size_t lead = n.digits.find_first_not_of('0');
    // All zeros: a fresh Number also drops the sign, which is how -0.0 loses its minus.
    if (lead == std::string::npos) return Number{};
    n.digits.erase(0, lead);
    // The text has one digit before the point and Number has none, hence the + 1. "1.5e+02" gives
    // "15" with scale 3, that is 0.15 x 10^3.
    n.scale = exponent + 1 - static_cast<int>(lead);
    StripTrailingZeros(n);
    return n;
}

// The magnitude correctly rounded to `precision` significant digits, as .NET prepares custom formats.
Number SignificantDigits(double magnitude, int precision, bool negative) {
    char buffer[64];
    // %e prints one digit ahead of the point, so precision - 1 decimals yield `precision` digits
    // in total.
    int length = std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, magnitude);
    return FromScientific(buffer, buffer + length, negative);
}

// The fewest digits that read back as the same value.
template <typename T>
Number ShortestDigits(T magnitude, bool negative) {
    char buffer[64];
#if defined(__cpp_lib_to_chars)
    // The overload for T matters: a float gets the shortest digits that identify it among floats,
    // so 0.1f gives "1" and not the longer expansion of its widened value.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    return FromScientific(buffer, result.ptr, negative);
#else
    // A standard library without floating-point to_chars (the browser build's): the first precision
    // whose digits read back as the same value.
    int length = 0;
    // 17 significant digits are enough to identify any double, so the loop finds a match by its
    // last round.
    for (int precision = 1; precision <= 17; ++precision) {
        length = std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, static_cast<double>(magnitude));
        // Read back at T's own width; comparing a float as a double would demand more digits than
        // a float needs.
        const T back = std::is_same_v<T, float> ? static_cast<T>(std::strtof(buffer, nullptr)) : static_cast<T>(std::strtod(buffer, nullptr));
        if (back == magnitude) break;
    }
    return FromScientific(buffer, buffer + length, negative);
#endif
}

// Every digit of the binary value, so that standard formats can round it exactly.
Number ExactDigits(double magnitude, bool negative) {
    Number n;
    // Zero has to leave here: the search for a nonzero digit further down would find none, and its
    // result is used unchecked.
    if (magnitude == 0.0) return n;
    n.negative = negative;
    // magnitude = mantissa * 2^exponent with an odd mantissa: it has -exponent decimal places.
    int binaryExponent = 0;
    double fraction = std::frexp(magnitude, &binaryExponent);
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));  // exact: 53 significant bits
    // Moves the mantissa's trailing zero bits into the exponent. For 0.75 the mantissa is 3 x
    // 2^51, so the exponent is 0 - 53 + 51 = -2 and two decimals print the value in full.
    int exponent = binaryExponent - 53 + std::countr_zero(mantissa);
    int decimals = exponent < 0 ? -exponent : 0;

    // The largest double has 309 integer digits, so 400 leaves room for those and the point beside
    // the decimals.
    std::string text(400 + static_cast<size_t>(decimals), '\0');
#if defined(__cpp_lib_to_chars)
    auto result = std::to_chars(text.data(), text.data() + text.size(), magnitude, std::chars_format::fixed, decimals);
    text.resize(static_cast<size_t>(result.ptr - text.data()));
#else
    // printf of musl (the browser build's C library) prints the exact binary value too.
    text.resize(static_cast<size_t>(std::snprintf(text.data(), text.size(), "%.*f", decimals, magnitude)));
#endif

    int integerDigits = 0;
    bool beforePoint = true;
    for (char c : text) {
        if (c == '.') {
            beforePoint = false;
            continue;
        }
        n.digits += c;
        if (beforePoint) ++integerDigits;
    }
    size_t lead = n.digits.find_first_not_of('0');
    n.digits.erase(0, lead);
    // Each leading zero removed moves the first digit one place right. 0.0625 is read as "00625"
    // with one integer digit; two zeros go, which leaves "625" with scale 1 - 2 = -1.
    n.scale = integerDigits - static_cast<int>(lead);
    StripTrailingZeros(n);
    return n;
}

// Keeps `pos` digits, rounding half up on the digit string (so halves go away from zero).
void RoundNumber(Number& n, int pos) {
    // `pos` may be zero or negative, when the wanted places end before the first digit. At 0 the
    // first digit still decides: 0.006 to two decimals has pos -2 + 2 = 0 and becomes 0.01. Below
    // 0 nothing is kept.
    std::string& d = n.digits;
    int size = static_cast<int>(d.size());
    int i = 0;
    while (i < pos && i < size) ++i;
    // Just the first dropped digit is looked at, which is right for exact digits. The double
    // written 2.675 is really 2.67499..., so with two decimals the deciding digit is 4 and the
    // result is 2.67.
    if (i == pos && i < size && d[static_cast<size_t>(i)] >= '5') {
        while (i > 0 && d[static_cast<size_t>(i - 1)] == '9') --i;
        if (i > 0) {
            // The nines before this digit were skipped and fall away as trailing zeros: 1.996 to
            // two decimals becomes "2" with scale 1. The digit is below 9, so adding one keeps it
            // a digit.
            ++d[static_cast<size_t>(i - 1)];
        } else {
            // All kept digits were nines, or none were kept: the carry makes a new leading 1, one
            // place higher. 9.996 to two decimals becomes "1" with scale 2, which is 10.00.
            ++n.scale;
            d[0] = '1';
            i = 1;
        }
    } else {
        while (i > 0 && d[static_cast<size_t>(i - 1)] == '0') --i;
    }
    if (i == 0) {
        n.negative = false;
        n.scale = 0;
    }
    d.resize(static_cast<size_t>(i));
}

// Zeros pad the exponent up to minDigits but never cut it. With two digits and positiveSign, 5
// gives "E+05" and 100 gives "E+100".
void AppendExponent(std::string& out, int value, char expChar, int minDigits, bool positiveSign) {
    out += expChar;
    if (value < 0) {
        out += '-';
        value = -value;
    } else if (positiveSign) {
        out += '+';
    }
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < minDigits) out.append(static_cast<size_t>(minDigits) - digits.size(), '0');
    out += digits;
}

// --- Standard formats --------------------------------------------------------------------------

struct Standard {
    // An empty format leaves this default in place, so it means "G".
    char letter = 'G';
    int precision = -1;  // -1 when the format gives none
};

// A standard format is one ASCII letter optionally followed by digits; anything else is custom.
bool ParseStandard(std::string_view format, Standard& out) {
    if (format.empty()) return true;
    if (!std::isalpha(static_cast<unsigned char>(format[0]))) return false;
    std::string_view digits = format.substr(1);
    // Nine digits fit in an int, so stoi below cannot overflow. A letter with a longer run of
    // digits is treated as a custom format.
    if (digits.size() > 9) return false;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    out.letter = format[0];
    if (!digits.empty()) {
        int precision = std::stoi(std::string(digits));
        // A format such as "F1000" throws and does not fall back to a custom pattern.
        if (precision > kMaxPrecision) {
            throw std::invalid_argument("Format \"" + std::string(format) + "\": precision above " +
                                        std::to_string(kMaxPrecision));
        }
        out.precision = precision;
    }
    return true;
}

// Being noreturn lets the formatting functions end in this call without returning a value.
[[noreturn]] void ThrowUnsupported(std::string_view format, const char* what) {
    throw std::invalid_argument("Format \"" + std::string(format) + "\" " + what);
}

// Writes plain notation, or an exponent when the number is too large or too small for it. Expects
// digits already rounded, as it prints all of them; maxDigits only steers the choice of notation.
void AppendGeneral(std::string& out, const Number& n, int maxDigits, char expChar) {
    int digPos = n.scale;
    bool scientific = false;
    // 0.0001 has scale -3 and stays plain; 0.00001 has scale -4 and becomes "1E-05".
    if (digPos > maxDigits || digPos < -3) {
        digPos = 1;
        scientific = true;
    }
    size_t d = 0;
    if (digPos > 0) {
        do {
            // Stripped zeros come back here: "12" with scale 4 prints as 1200.
            out += d < n.digits.size() ? n.digits[d++] : '0';
        } while (--digPos > 0);
    } else {
        out += '0';
    }
    if (d < n.digits.size() || digPos < 0) {
        out += '.';
        for (; digPos < 0; ++digPos) out += '0';
        while (d < n.digits.size()) out += n.digits[d++];
    }
    if (scientific) AppendExponent(out, n.scale - 1, expChar, 2, true);
}

// Pads but does not round, so the caller must already have cut the number to `decimals` places.
void AppendFixed(std::string& out, const Number& n, int decimals, bool groups) {
    int digPos = n.scale;
    size_t d = 0;
    if (digPos > 0) {
        std::string integer;
        for (; digPos > 0; --digPos) integer += d < n.digits.size() ? n.digits[d++] : '0';
        if (groups) {
            for (size_t i = 0; i < integer.size(); ++i) {
                // A comma goes where the digits still to come are a multiple of three. In 1234567
                // that is before the second digit (six left) and the fifth (three left):
                // 1,234,567.
                if (i > 0 && (integer.size() - i) % 3 == 0) out += ',';
                out += integer[i];
            }
        } else {
            out += integer;
        }
    } else {
        out += '0';
    }
    if (decimals > 0) {
        out += '.';
        // A negative scale means zeros between the point and the first digit. 0.05 with three
        // decimals has scale -1: one zero, then 5, then a padding zero, giving 0.050.
        if (digPos < 0) {
            int zeros = std::min(-digPos, decimals);
            out.append(static_cast<size_t>(zeros), '0');
            decimals -= zeros;
        }
        for (; decimals > 0; --decimals) out += d < n.digits.size() ? n.digits[d++] : '0';
    }
}

// Expects at most decimals + 1 digits. 1234.5 with "E2" arrives as "123" with scale 4 and prints
// as 1.23E+003.
void AppendScientific(std::string& out, const Number& n, int decimals, char expChar) {
    size_t d = 0;
    out += n.digits.empty() ? '0' : n.digits[d++];
    if (decimals > 0) {
        out += '.';
        for (; decimals > 0; --decimals) out += d < n.digits.size() ? n.digits[d++] : '0';
    }
    AppendExponent(out, n.digits.empty() ? 0 : n.scale - 1, expChar, 3, true);
}

// F, N and E: the same for integers and floating values once the digits are exact.
bool AppendFixedOrScientific(std::string& out, Number n, const Standard& s) {
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(s.letter)));
    if (upper == 'F' || upper == 'N') {
        int decimals = s.precision < 0 ? 2 : s.precision;
        // Integer digits plus decimals is the count of digits to keep. It is negative for tiny
        // values, which RoundNumber turns into zero.
        RoundNumber(n, n.scale + decimals);
        // The sign is tested after rounding, so -0.001 with "F2" prints 0.00 without a minus.
        if (n.negative) out += '-';
        AppendFixed(out, n, decimals, upper == 'N');
        return true;
    }
    if (upper == 'E') {
        int decimals = s.precision < 0 ? 6 : s.precision;
        RoundNumber(n, decimals + 1);
        if (n.negative) out += '-';
        AppendScientific(out, n, decimals, s.letter);
        return true;
    }
    // Nothing has been appended at this point, and the caller reports the unknown letter.
    return false;
}

// --- Custom formats ----------------------------------------------------------------------------

constexpr std::string_view kPermille = "\xE2\x80\xB0";  // U+2030 in UTF-8

// The index must not lie past the end, or substr throws; CustomFormat passes the index of a
// character it has just read.
bool PermilleAt(std::string_view format, size_t i) { return format.substr(i).starts_with(kPermille); }

// Start of the pattern section to use (0 positive, 1 negative, 2 zero); an absent or empty section
// falls back to the first.
size_t FindSection(std::string_view format, int section) {
    if (section == 0) return 0;
    size_t src = 0;
    while (src < format.size()) {
        // Quoted and escaped characters are skipped so that a semicolon inside them does not end a
        // section. An unclosed quote runs to the end of the format.
        char ch = format[src++];
        switch (ch) {
            case '\'':
            case '"':
                while (src < format.size() && format[src++] != ch) {
                }
                break;
            case '\\':
                if (src < format.size()) ++src;
                break;
            case ';':
                // Counts down the separators. In "0;;zero" section 1 is empty and answers 0, while
                // section 2 starts at index 3. In "0;(0)" there is no second separator, so zero
                // uses the first section.
                if (--section != 0) break;
                if (src < format.size() && format[src] != ';') return src;
                return 0;
            default:
                break;
        }
    }
    return 0;
}

// Works in two passes. The first measures the chosen section, which fixes the scaling and
// rounding; the second walks the same section and writes. Both must agree on quotes, escapes and
// exponents, or the digits would land in the wrong placeholders.
std::string CustomFormat(Number number, std::string_view format) {
    // Reading past the end gives '\0', which lets the code look ahead freely and ends both passes.
    auto at = [&](size_t i) -> char { return i < format.size() ? format[i] : '\0'; };

    size_t section = FindSection(format, number.digits.empty() ? 2 : (number.negative ? 1 : 0));
    int digitCount, decimalPos, firstDigit, lastDigit, scaleAdjust, thousandPos, thousandCount;
    bool thousandSeps, scientific;
    // First pass over the section: count placeholders and find the point, groups and scaling.
    while (true) {
        // Reset on each round, because the loop may measure the zero section after the first
        // choice.
        digitCount = 0;
        decimalPos = -1;
        firstDigit = 0x7FFFFFFF;
        lastDigit = 0;
        scaleAdjust = 0;
        thousandPos = -1;
        thousandCount = 0;
        thousandSeps = false;
        scientific = false;
        size_t src = section;
        char ch;
        while ((ch = at(src++)) != '\0' && ch != ';') {
            switch (ch) {
                case '#':
                    ++digitCount;
                    break;
                case '0':
                    // Holds the number of placeholders before the first '0'. For "#,##0.0#"
                    // firstDigit is 3, lastDigit 5 and decimalPos 4, which later become one forced
                    // integer digit and -1 for one forced decimal.
                    if (firstDigit == 0x7FFFFFFF) firstDigit = digitCount;
                    ++digitCount;
                    lastDigit = digitCount;
                    break;
                case '.':
                    if (decimalPos < 0) decimalPos = digitCount;
                    break;
                case ',':
                    // A comma before the first placeholder or after the point has no effect.
                    if (digitCount > 0 && decimalPos < 0) {
                        // Commas at one position are counted together; a comma further on proves
                        // that the earlier ones were for grouping. "0,0,," therefore both groups
                        // and divides by a million: 1234567890 prints as 1,235.
                        if (thousandPos >= 0) {
                            if (thousandPos == digitCount) {
                                ++thousandCount;
                                break;
                            }
                            thousandSeps = true;
                        }
                        thousandPos = digitCount;
                        thousandCount = 1;
                    }
                    break;
                case '%':
                    // Percent moves the point by two places, so 0.25 with "0%" becomes 25%.
                    scaleAdjust += 2;
                    break;
                case '\'':
                case '"':
                    while (at(src) != '\0' && at(src++) != ch) {
                    }
                    break;
                case '\\':
                    if (at(src) != '\0') ++src;
                    break;
                case 'E':
                case 'e':
                    // An E is an exponent only when a zero follows, directly or after a sign;
                    // otherwise it is plain text. The zeros are consumed here so that they do not
                    // count as digit placeholders.
                    if (at(src) == '0' || ((at(src) == '+' || at(src) == '-') && at(src + 1) == '0')) {
                        while (at(++src) == '0') {
                        }
                        scientific = true;
                    }
                    break;
                default:
                    if (PermilleAt(format, src - 1)) {
                        scaleAdjust += 3;
                        // The sign takes three bytes in UTF-8; the first is already read, so the
                        // other two are skipped.
                        src += kPermille.size() - 1;
                    }
                    break;
            }
        }
        if (decimalPos < 0) decimalPos = digitCount;
        if (thousandPos >= 0) {
            // Commas right before the point (or the end) scale by 1000 each instead of grouping.
            if (thousandPos == decimalPos) {
                scaleAdjust -= thousandCount * 3;
            } else {
                thousandSeps = true;
            }
        }
        if (!number.digits.empty()) {
            number.scale += scaleAdjust;
            // With an exponent, as many digits are kept as there are placeholders. Otherwise the
            // integer digits and the decimal placeholders count: 0.126 with "0.00" keeps 0 + 3 - 1
            // = 2 digits, giving 0.13.
            RoundNumber(number, scientific ? digitCount : number.scale + digitCount - decimalPos);
            if (number.digits.empty()) {
                // Rounded to zero: the zero section applies when there is one.
                size_t zeroSection = FindSection(format, 2);
                if (zeroSection != section) {
                    section = zeroSection;
                    // The number is now empty, so the next round takes the other branch: the scale
                    // is not adjusted twice and the loop ends.
                    continue;
                }
            }
        } else {
            number.negative = false;
            number.scale = 0;
        }
        break;
    }

    // When the section has no '0', firstDigit still holds its huge start value and the result is
    // 0.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;  // forced integer digits
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;     // minus the forced decimals
    int digPos, adjust;
    if (scientific) {
        // The digits fill the placeholders from the left and the exponent makes up the difference.
        // 1234 with "00.0E+0" has scale 4 and decimalPos 2, so it prints as 12.3E+2.
        digPos = decimalPos;
        adjust = 0;
    } else {
        digPos = number.scale > decimalPos ? number.scale : decimalPos;
        // Negative when placeholders outnumber the integer digits. 5 with "000" gives 1 - 3 = -2:
        // two placeholders are passed before the digit, and as zeros they print 005.
        adjust = number.scale - decimalPos;  // > 0: more integer digits than placeholders
    }

    // Digit positions (counted from the point) after which a group separator goes.
    std::vector<int> separatorAt;
    if (thousandSeps) {
        // Leading placeholders without a digit do not count, but forced zeros do, since they are
        // printed and grouped as well.
        int totalDigits = digPos + (adjust < 0 ? adjust : 0);
        int numDigits = firstDigit > totalDigits ? firstDigit : totalDigits;
        for (int group = 3; numDigits > group; group += 3) separatorAt.push_back(group);
    }
    // Used from the highest position down, as the digits are written from the left.
    int separator = static_cast<int>(separatorAt.size()) - 1;

    std::string out;
    // A negative section of its own replaces the sign: -5 with "0;(0)" prints (5). Scale 0 is left
    // to the end of the function.
    if (number.negative && section == 0 && number.scale != 0) out += '-';

    const std::string& dig = number.digits;
    size_t cur = 0;
    auto appendSeparator = [&]() {
        // Must run before digPos is lowered: the digit just written stands at digPos, and a comma
        // follows it when a multiple of three remains, as after positions 4 and 7.
        if (thousandSeps && digPos > 1 && separator >= 0 && digPos == separatorAt[static_cast<size_t>(separator)] + 1) {
            out += ',';
            --separator;
        }
    };
    bool decimalWritten = false;
    size_t src = section;
    char ch;
    // Second pass: write digits into the placeholders and copy everything else.
    while ((ch = at(src++)) != '\0' && ch != ';') {
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            // Integer digits beyond the placeholders all go before the first one.
            for (; adjust > 0; --adjust, --digPos) {
                // 12345 with "00-00" has one digit too many; it goes out at the first placeholder,
                // giving 123-45.
                out += cur < dig.size() ? dig[cur++] : '0';
                appendSeparator();
            }
        }
        switch (ch) {
            case '#':
            case '0': {
                char c;
                if (adjust < 0) {
                    ++adjust;
                    c = digPos <= firstDigit ? '0' : '\0';
                } else {
                    // Once the digits run out, zeros continue down to the last '0' placeholder:
                    // 1.5 with "0.00#" gives 1.50, and the '#' writes nothing.
                    c = cur < dig.size() ? dig[cur++] : (digPos > lastDigit ? '0' : '\0');
                }
                if (c != '\0') {
                    out += c;
                    appendSeparator();
                }
                --digPos;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten) break;
                // The point needs something after it: a forced decimal, or digits left with
                // placeholders for them. 5 with "0.##" prints just 5.
                if (lastDigit < 0 || (decimalPos < digitCount && cur < dig.size())) {
                    out += '.';
                    decimalWritten = true;
                }
                break;
            case '%':
                out += '%';
                break;
            case ',':
                break;
            case '\'':
            case '"':
                while (at(src) != '\0' && at(src) != ch) out += format[src++];
                if (at(src) != '\0') ++src;
                break;
            case '\\':
                if (at(src) != '\0') out += format[src++];
                break;
            case 'E':
            case 'e': {
                if (!scientific) {
                    out += ch;
                    if (at(src) == '+' || at(src) == '-') out += format[src++];
                    while (at(src) == '0') out += format[src++];
                    break;
                }
                bool positiveSign = false;
                int zeros = 0;
                if (at(src) == '0') {
                    ++zeros;
                } else if (at(src) == '+' && at(src + 1) == '0') {
                    positiveSign = true;
                } else if (!(at(src) == '-' && at(src + 1) == '0')) {
                    out += ch;
                    break;
                }
                while (at(++src) == '0') ++zeros;
                if (zeros > 10) zeros = 10;
                AppendExponent(out, dig.empty() ? 0 : number.scale - decimalPos, ch, zeros, positiveSign);
                // One exponent is written per number; a later one in the section is copied as text
                // by the branch above.
                scientific = false;
                break;
            }
            default:
                if (PermilleAt(format, src - 1)) {
                    out += kPermille;
                    src += kPermille.size() - 1;
                } else {
                    out += ch;
                }
                break;
        }
    }
    // A value below 1 gets its sign here, and only when something was written (never a lone "-").
    if (number.negative && section == 0 && number.scale == 0 && !out.empty()) out.insert(0, "-");
    return out;
}

// --- Entry points ------------------------------------------------------------------------------

std::string FormatFloating(double value, Kind kind, std::string_view format) {
    // NaN and the infinities have no digits, so they return before the format is even parsed.
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    bool negative = std::signbit(value);
    double magnitude = std::fabs(value);

    Standard s;
    if (!ParseStandard(format, s)) {
        int precision = kind == Kind::Float ? kFloatCustomPrecision : kDoubleCustomPrecision;
        return CustomFormat(SignificantDigits(magnitude, precision, negative), format);
    }
    std::string out;
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(s.letter)));
    if (upper == 'G' || upper == 'R') {
        char expChar = s.letter == 'g' || s.letter == 'r' ? 'e' : 'E';
        Number n;
        int maxDigits;
        // "G0" counts as "G" without a precision, and "R" ignores any precision given.
        if (upper == 'R' || s.precision <= 0) {
            // The cast back is exact, because for Kind::Float the magnitude came from a float.
            n = kind == Kind::Float ? ShortestDigits(static_cast<float>(magnitude), negative)
                                    : ShortestDigits(magnitude, negative);
            // A number with more digits than the minimum is still written out: 1234567890123456
            // has 16 digits and scale 16, so it stays plain, while 1e15 has one digit and scale 16
            // and prints as 1E+15.
            maxDigits = std::max(static_cast<int>(n.digits.size()),
                                 kind == Kind::Float ? kFloatCustomPrecision : kDoubleCustomPrecision);
        } else {
            n = ExactDigits(magnitude, negative);
            // 1234.5 with "G2" keeps "12"; its scale 4 exceeds 2, so it prints as 1.2E+03.
            RoundNumber(n, s.precision);
            maxDigits = s.precision;
        }
        if (n.negative) out += '-';
        AppendGeneral(out, n, maxDigits, expChar);
        return out;
    }
    if (AppendFixedOrScientific(out, ExactDigits(magnitude, negative), s)) return out;
    if (upper == 'D' || upper == 'X') ThrowUnsupported(format, "applies to integers only");
    ThrowUnsupported(format, "is not a known numeric format");
}

std::string FormatInteger(unsigned long long magnitude, bool negative, std::string_view format) {
    Standard s;
    if (!ParseStandard(format, s)) return CustomFormat(FromMagnitude(magnitude, negative), format);

    std::string out;
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(s.letter)));
    switch (upper) {
        case 'G':
        case 'R':
            // Without a positive precision "G" prints all digits, the same as "D", so it falls
            // through.
            if (s.precision > 0) {
                Number n = FromMagnitude(magnitude, negative);
                RoundNumber(n, s.precision);
                if (n.negative) out += '-';
                AppendGeneral(out, n, s.precision, s.letter == 'g' ? 'e' : 'E');
                return out;
            }
            [[fallthrough]];
        case 'D': {
            std::string digits = std::to_string(magnitude);
            if (negative && magnitude != 0) out += '-';
            // The sign is not part of the width: -42 with "D5" gives -00042.
            if (static_cast<int>(digits.size()) < s.precision) {
                out.append(static_cast<size_t>(s.precision) - digits.size(), '0');
            }
            return out + digits;
        }
        case 'X': {
            // Negative values in 64-bit two's complement.
            std::uint64_t bits = negative ? ~magnitude + 1 : magnitude;
            const char* hex = s.letter == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
            std::string digits;
            // A do loop, so that zero still yields one digit. Each step takes the lowest four bits
            // and puts their digit in front; 255 with "X4" becomes FF and is then padded to 00FF.
            do {
                digits.insert(digits.begin(), hex[bits & 0xF]);
                bits >>= 4;
            } while (bits != 0);
            if (static_cast<int>(digits.size()) < s.precision) {
                digits.insert(0, static_cast<size_t>(s.precision) - digits.size(), '0');
            }
            return digits;
        }
        default:
            if (AppendFixedOrScientific(out, FromMagnitude(magnitude, negative), s)) return out;
            ThrowUnsupported(format, "is not a known numeric format");
    }
}

}  // namespace

std::string FormatNumber(double value, std::string_view format) { return FormatFloating(value, Kind::Double, format); }

// Widening a float to double is exact; Kind::Float keeps the digits at float precision.
std::string FormatNumber(float value, std::string_view format) { return FormatFloating(value, Kind::Float, format); }

std::string FormatInt(long long value, std::string_view format) {
    // The magnitude is taken in unsigned arithmetic so that the most negative value has one.
    unsigned long long magnitude = value < 0 ? 0ull - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    return FormatInteger(magnitude, value < 0, format);
}

std::string FormatUInt(unsigned long long value, std::string_view format) { return FormatInteger(value, false, format); }

}  // namespace engine
