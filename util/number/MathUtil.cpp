/*
 * Implements clamping, interpolation, repeating, division and power arithmetic with the edge cases
 * settled before the risky operation. The integer overloads of Lerp and DivRem forward to shared
 * templates, and Truncate is the common way back from floating point to an integer for both Lerp
 * and Repeat. Nothing is stored between calls; the results depend on the arguments alone.
 */
#include "util/number/MathUtil.h"

#include <cmath>
#include <limits>
#include <type_traits>

#include "engine/core/Mathf.h"

namespace util {

namespace {

// Truncates toward zero, saturating at the ends of I's range; NaN gives `ifNaN`.
template <class I>
I Truncate(double value, I ifNaN = 0) {
    // NaN fails both comparisons below and would reach the cast, which is undefined for it. The
    // upper test uses >= because the 64-bit maximum becomes 2^63 as a double, and exactly 2^63
    // must not be cast either.
    if (std::isnan(value)) return ifNaN;
    // Both bounds are powers of two (or their negation), so the comparisons are exact.
    if (value >= static_cast<double>(std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
    if (value <= static_cast<double>(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    return static_cast<I>(value);
}

// The floating interpolation stays between a and b mathematically; rounding may not, so the result
// is held there.
template <class I, class F>
I LerpTruncated(I a, I b, F t) {
    // Tested first because the clamp on t would let NaN through.
    if (std::isnan(t)) return a;
    t = t < F(0) ? F(0) : (t > F(1) ? F(1) : t);
    const F value = static_cast<F>(a) + (static_cast<F>(b) - static_cast<F>(a)) * t;
    const I result = Truncate<I>(static_cast<double>(value), a);
    // With float, a = 16777217 is rounded to 16777216, so t = 0 would give a result below a; this
    // brings it back. Ordering the ends first makes it work for a > b too.
    const I low = a < b ? a : b;
    const I high = a < b ? b : a;
    return result < low ? low : (result > high ? high : result);
}

template <class I>
I DivRemSigned(I a, I b, I& result) {
    using U = std::make_unsigned_t<I>;
    if (b == 0) {
        result = a;
        return 0;
    }
    // Dividing the smallest value by -1 overflows, so the negation is done unsigned, where it
    // wraps: -2147483648 gives itself.
    if (b == -1) {
        result = 0;
        return static_cast<I>(U(0) - static_cast<U>(a));
    }
    // The remainder takes the sign of a: -7 by 2 gives quotient -3 and remainder -1. Since a and b
    // are copies, the caller may pass the same variable as a and result.
    result = a % b;
    return a / b;
}

template <class U>
U DivRemUnsigned(U a, U b, U& result) {
    if (b == 0) {
        result = a;
        return 0;
    }
    result = a % b;
    return a / b;
}

}  // namespace

std::int32_t MathUtil::Clamp(std::int32_t value, std::int32_t min, std::int32_t max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

std::int64_t MathUtil::Clamp(std::int64_t value, std::int64_t min, std::int64_t max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

// NaN fails both tests and is returned as it is. Repeat with length 0 therefore gives NaN, which
// the integer forms turn into 0 through Truncate.
double MathUtil::Clamp(double value, double min, double max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

// The type of t picks the arithmetic: the float forms round integers beyond 2^24, while the double
// forms hold every 32-bit value exactly.
std::int32_t MathUtil::Lerp(std::int32_t a, std::int32_t b, float t) { return LerpTruncated(a, b, t); }
std::int32_t MathUtil::Lerp(std::int32_t a, std::int32_t b, double t) { return LerpTruncated(a, b, t); }
std::int64_t MathUtil::Lerp(std::int64_t a, std::int64_t b, float t) { return LerpTruncated(a, b, t); }
std::int64_t MathUtil::Lerp(std::int64_t a, std::int64_t b, double t) { return LerpTruncated(a, b, t); }

// Flooring brings negative input into range: t = -1 with length 3 gives -1 + 3 = 2. The clamp
// catches results that rounding pushes just outside.
double MathUtil::Repeat(double t, double length) { return Clamp(t - std::floor(t / length) * length, 0.0, length); }

// Repeats over twice the length and folds the second half back: t = 5 with length 3 gives 3 - |5 -
// 3| = 1.
double MathUtil::PingPong(double t, double length) { return length - std::fabs(Repeat(t, 2.0 * length) - length); }

std::int32_t MathUtil::Repeat(std::int32_t point, std::int32_t length, bool isMirror) {
    const double p = point, l = length;
    return Truncate<std::int32_t>(isMirror ? PingPong(p, l) : Repeat(p, l));
}

std::int64_t MathUtil::Repeat(std::int64_t point, std::int64_t length, bool isMirror) {
    // 64-bit values beyond 2^53 may lose their low bits here.
    const double p = static_cast<double>(point), l = static_cast<double>(length);
    return Truncate<std::int64_t>(isMirror ? PingPong(p, l) : Repeat(p, l));
}

std::int32_t MathUtil::DivRem(std::int32_t a, std::int32_t b, std::int32_t& result) {
    return DivRemSigned(a, b, result);
}
std::int64_t MathUtil::DivRem(std::int64_t a, std::int64_t b, std::int64_t& result) {
    return DivRemSigned(a, b, result);
}
std::uint32_t MathUtil::DivRem(std::uint32_t a, std::uint32_t b, std::uint32_t& result) {
    return DivRemUnsigned(a, b, result);
}
std::uint64_t MathUtil::DivRem(std::uint64_t a, std::uint64_t b, std::uint64_t& result) {
    return DivRemUnsigned(a, b, result);
}

// Flooring makes -7 by 2 give quotient -4 and remainder 1. With b = 0 the quotient is an infinity
// or NaN and the remainder is NaN.
float MathUtil::DivRem(float a, float b, float& result) {
    const float quotient = std::floor(a / b);
    result = a - quotient * b;
    return quotient;
}

double MathUtil::DivRem(double a, double b, double& result) {
    const double quotient = std::floor(a / b);
    result = a - quotient * b;
    return quotient;
}

// No square root is taken, so compare the result with a squared distance.
float MathUtil::SqrDistance(const engine::Vector3& a, const engine::Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

engine::Vector3 MathUtil::Calc_Bezier(const engine::Vector3& start, const engine::Vector3& middle,
                                      const engine::Vector3& end, float factor) {
    const float t = factor;
    const float u = 1.0f - t;
    return start * (u * u) + middle * (2.0f * u * t) + end * (t * t);
}

float MathUtil::Calc_Percent_Between_A_and_B(float a, float b, float factor) {
    // Equal ends are settled here to keep the division below away from a zero divisor. Descending
    // ranges work: a = 10, b = 0, factor = 7.5 gives -2.5 / -10 = 0.25.
    if (engine::Mathf::Approximately(a, b)) return factor < a ? 0.0f : 1.0f;
    return engine::Mathf::Clamp01((factor - a) / (b - a));
}

// The fraction is already held in [0, 1], so a factor outside a to b gives aValue or bValue: 5
// between 0 and 10, mapped to 100 and 200, gives 150.
float MathUtil::Lerp_Percent_Between_A_and_B(float a, float b, float factor, float aValue, float bValue) {
    return aValue + (bValue - aValue) * Calc_Percent_Between_A_and_B(a, b, factor);
}

std::int32_t MathUtil::PowInt(std::int32_t value, std::int32_t pow) {
    if (pow <= 0) return 1;
    // Squaring gives the same product modulo 2^32 as pow single multiplications, in 31 steps at most.
    std::uint32_t base = static_cast<std::uint32_t>(value);
    std::uint32_t product = 1;
    // For 3 to the power 5 (binary 101), the product takes 3, skips 9, then takes 81, giving 243.
    // The arithmetic is unsigned because signed overflow would be undefined.
    for (std::uint32_t e = static_cast<std::uint32_t>(pow); e != 0; e >>= 1) {
        if (e & 1u) product *= base;
        base *= base;
    }
    return static_cast<std::int32_t>(product);
}

}  // namespace util
