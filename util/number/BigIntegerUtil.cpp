/*
 * Writes big integers as short unit text and reads such text back. Both directions work on decimal
 * digits as text and leave big-number parsing to GMP, so no big-number division is needed. Writing
 * picks the leading digits by the length of the decimal text and gets its suffix from Calc_Unit;
 * reading collects digits and decimals first, then turns the suffix into a count of three-digit
 * groups and pads with zeros.
 */
#include "util/number/BigIntegerUtil.h"

#include "engine/core/Log.h"

namespace util {

namespace {

mpz_class NotUnitString(std::string_view text) {
    engine::Debug::LogWarning("[ParseFromDigitString] Is Not Unit String!\n\nValue: " + std::string(text));
    return 0;
}

bool IsUnitLetter(char c) { return c >= 'A' && c <= 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string BigIntegerUtil::Calc_Unit(long long f) {
    std::string unit;
    while (f > 0) {
        // The f - 1 shifts the letters to start at 1, since this numbering has no zero digit: 28
        // gives 'B', then (28 - 1) / 26 = 1 gives 'A' in front, so "AB".
        unit.insert(unit.begin(), static_cast<char>(ALPHABET_START_CHAR + (f - 1) % ALPHABET_COUNT));
        if (f <= ALPHABET_COUNT) break;
        f = (f - 1) / ALPHABET_COUNT;
    }
    return unit;
}

std::string BigIntegerUtil::ToUnitString(const mpz_class& value) {
    const std::string s = value.get_str(10);
    if (s.size() < 4) return s;
    // For 1234567 the length is 7: (7 - 1) / 3 = 2 groups give "B", and (7 - 1) % 3 + 1 = 1 digit
    // stands before the point.
    const std::string unit = Calc_Unit(static_cast<long long>((s.size() - 1) / 3));
    switch ((s.size() - 1) % 3 + 1) {
        case 3: return s.substr(0, 3) + unit;
        case 2: return s.substr(0, 2) + "." + s.substr(2, 1) + unit;
        default: return s.substr(0, 1) + "." + s.substr(1, 2) + unit;
    }
}

mpz_class BigIntegerUtil::ParseFromUnitString(std::string_view text) {
    if (text.empty()) return 0;

    // The number part: at most three digits, a '.' anywhere marks where decimals begin.
    std::string digits;
    int decimals = 0;
    bool afterPoint = false;
    size_t letters = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsUnitLetter(c)) {
            if (i == 0) return NotUnitString(text);
            letters = i;
            break;
        }
        if (c == '.') {
            afterPoint = true;
        } else if (IsDigit(c) && digits.size() < 3) {
            digits += c;
            if (afterPoint) ++decimals;
        } else {
            return NotUnitString(text);
        }
    }
    if (digits.empty()) {
        engine::Debug::LogWarning("[ParseFromDigitString] Failed to Parse!\n\nValue: " + std::string(text));
        return 0;
    }

    // The suffix, as a bijective base-26 number (everything after the first letter is read alike).
    long long groups = 0;
    for (size_t i = letters; i < text.size(); ++i) {
        groups = groups * ALPHABET_COUNT + (static_cast<unsigned char>(text[i]) - 64);
        // Checked after each character, so groups stays small enough that the next multiplication
        // cannot overflow.
        if (groups > MAX_UNIT_GROUPS || groups < -MAX_UNIT_GROUPS) return NotUnitString(text);
    }

    // digits x 1000^groups / 10^decimals, cut toward zero.
    std::string number = digits;
    // "1.5B" has digits "15", one decimal and two groups: two zeros make 1500, one more "000"
    // makes 1500000. At most three digits are taken, so 3 - decimals is never negative.
    if (groups > 0) {
        number.append(static_cast<size_t>(3 - decimals), '0');
        number.reserve(number.size() + static_cast<size_t>(groups - 1) * 3);
        for (long long g = 1; g < groups; ++g) number += "000";
    } else {
        // Without a positive group count the decimals are cut off: "1.5" becomes "1", and ".5"
        // leaves nothing and becomes "0".
        number.resize(digits.size() - static_cast<size_t>(decimals));
        if (number.empty()) number = "0";
    }
    return mpz_class(number, 10);
}

}  // namespace util
