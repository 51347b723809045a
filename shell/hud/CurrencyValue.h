#pragma once
// The arithmetic in which the two currency displays differ: a 32-bit balance counted up in single
// precision, and a big-integer balance counted up in exact steps of 1/10000 (so that huge gains are not
// rounded away by floating point).
#include <gmpxx.h>

#include <cstdint>
#include <list>
#include <string>

namespace shell {

// A gain being animated: `Current` of it is already shown, `Target` is the whole gain.
template <class Whole, class Partial>
struct ObtainInfo {
    Partial Current{};
    Whole Target{};
};

struct Int32Currency {
    using Value = std::int32_t;
    using Part = float;
    using Obtain = ObtainInfo<Value, Part>;
    static constexpr const char* CLASS_NAME = "CurrencyHUDBase";

    // gain x perValue rounded to the nearest (halves to even), then limited to [min, max].
    static int IconCount(const Value& gain, float perValue, int min, int max);
    // The part of `target` shown after `elapsed` of `length` seconds.
    static Part CountedPart(const Value& target, float elapsed, float length);
    // settled + every shown part, summed in single precision, rounded, and never below 0.
    static Value Shown(const Value& settled, const std::list<Obtain>& gains);
    // settled + every pending target, kept inside the 32-bit range.
    static Value Pending(const Value& settled, const std::list<Obtain>& gains);
    // value - pending, kept inside the 32-bit range.
    static Value Difference(const Value& value, const Value& pending);
    static bool IsPositive(const Value& value) { return value > 0; }
    static Value Add(const Value& a, const Value& b);
    static std::string ToString(const Value& value) { return std::to_string(value); }
};

struct BigIntegerCurrency {
    using Value = mpz_class;
    using Part = mpz_class;
    using Obtain = ObtainInfo<Value, Part>;
    static constexpr const char* CLASS_NAME = "CurrencyHUDBase_BigInt";
    static constexpr int BIG_INTEGER_CALC_FACTOR = 10000;

    // gain x truncate(perValue x 10000) / 10000 in integer arithmetic, limited to [min, max].
    static int IconCount(const Value& gain, float perValue, int min, int max);
    // target x truncate(elapsed / length x 10000) / 10000.
    static Part CountedPart(const Value& target, float elapsed, float length);
    // settled + every shown part, exactly, never below 0.
    static Value Shown(const Value& settled, const std::list<Obtain>& gains);
    static Value Pending(const Value& settled, const std::list<Obtain>& gains);
    static Value Difference(const Value& value, const Value& pending) { return value - pending; }
    static bool IsPositive(const Value& value) { return sgn(value) > 0; }
    static Value Add(const Value& a, const Value& b) { return a + b; }
    static std::string ToString(const Value& value) { return value.get_str(); }
};

}  // namespace shell
