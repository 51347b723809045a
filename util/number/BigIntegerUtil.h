#pragma once
// The short unit notation of idle-game currencies: three significant digits and a letter suffix for
// each group of three digits (1.23A, 45.6B, 789C, ..., 1.00AA), and reading it back.
//
//   ToUnitString(1234567)      -> "1.23B"   (cut, not rounded; trailing zeros stay: 1000 -> "1.00A")
//   ParseFromUnitString("1.5B") -> 1500000
//
// Negative numbers are written from their signed decimal text, the sign counting as a digit position
// ("-1234" -> "-1.2A"); the notation cannot read them back.
#include <gmpxx.h>

#include <string>
#include <string_view>

namespace util {

class BigIntegerUtil {
public:
    static constexpr char ALPHABET_START_CHAR = 'A';
    static constexpr int ALPHABET_COUNT = 26;
    // Reading refuses suffixes beyond this many groups of three digits (about three million digits),
    // so a short text cannot ask for an unbounded number.
    static constexpr long long MAX_UNIT_GROUPS = 1000000;

    static std::string ToUnitString(const mpz_class& value);
    // 0 for an empty text; a text that is not in the notation is logged as a warning and gives 0.
    static mpz_class ParseFromUnitString(std::string_view text);

private:
    // Bijective base 26 with 'A' as 1: 1 -> A, 26 -> Z, 27 -> AA, 703 -> AAA; empty for f <= 0.
    static std::string Calc_Unit(long long f);
};

}  // namespace util
