#pragma once
// Integer, double and interpolation arithmetic with defined answers at the edges: nothing here fails
// or overflows undefinedly. Division by zero and by -1 have the answers listed with DivRem; results
// computed in floating point and truncated to an integer are kept inside the integer's range (a NaN
// gives 0, or `a` for the interpolations).
#include <cstdint>

#include "engine/core/Vector3.h"

namespace util {

class MathUtil {
public:
    static constexpr double PI_HALF = 1.5707963267948966;
    static constexpr double TAU = 6.283185307179586;
    static constexpr double PHI = 1.618033988749895;  // the golden ratio
    static constexpr double SQRT2 = 1.4142135623730951;

    // The lowest bit (so -3 is odd).
    static bool IsOdd(std::int32_t value) { return (value & 1) != 0; }
    static bool IsOdd(std::uint32_t value) { return (value & 1u) != 0; }
    static bool IsOdd(std::int64_t value) { return (value & 1) != 0; }
    static bool IsOdd(std::uint64_t value) { return (value & 1u) != 0; }

    // min when value < min, else max when value > max, else value (min is tested first).
    static std::int32_t Clamp(std::int32_t value, std::int32_t min, std::int32_t max);
    static std::int64_t Clamp(std::int64_t value, std::int64_t min, std::int64_t max);
    static double Clamp(double value, double min, double max);
    static double Clamp01(double value) { return Clamp(value, 0.0, 1.0); }

    // t clamped to [0, 1]; a + (b - a) * t in the floating type, truncated toward zero.
    static std::int32_t Lerp(std::int32_t a, std::int32_t b, float t);
    static std::int32_t Lerp(std::int32_t a, std::int32_t b, double t);
    static std::int64_t Lerp(std::int64_t a, std::int64_t b, float t);
    static std::int64_t Lerp(std::int64_t a, std::int64_t b, double t);
    static double Lerp(double a, double b, double t) { return a + (b - a) * Clamp01(t); }

    // t - floor(t / length) * length, clamped to [0, length].
    static double Repeat(double t, double length);
    // Back and forth between 0 and length.
    static double PingPong(double t, double length);
    // PingPong when isMirror, else Repeat; computed in double and truncated.
    static std::int32_t Repeat(std::int32_t point, std::int32_t length, bool isMirror);
    static std::int64_t Repeat(std::int64_t point, std::int64_t length, bool isMirror);

    // Truncating quotient, remainder in result. b = 0: quotient 0, remainder a; b = -1: quotient -a
    // (wrapping for the smallest value), remainder 0.
    static std::int32_t DivRem(std::int32_t a, std::int32_t b, std::int32_t& result);
    static std::int64_t DivRem(std::int64_t a, std::int64_t b, std::int64_t& result);
    // b = 0: quotient 0, remainder a.
    static std::uint32_t DivRem(std::uint32_t a, std::uint32_t b, std::uint32_t& result);
    static std::uint64_t DivRem(std::uint64_t a, std::uint64_t b, std::uint64_t& result);
    // Floored: quotient floor(a / b), remainder a - quotient * b (unlike the integer forms).
    static float DivRem(float a, float b, float& result);
    static double DivRem(double a, double b, double& result);

    static float SqrDistance(const engine::Vector3& a, const engine::Vector3& b);
    // Quadratic Bezier start u^2 + middle 2ut + end t^2 with t = factor (not clamped), u = 1 - t.
    static engine::Vector3 Calc_Bezier(const engine::Vector3& start, const engine::Vector3& middle,
                                       const engine::Vector3& end, float factor);
    // Where factor lies from a to b, in [0, 1]; for a and b (approximately) equal: 0 below a, else 1.
    static float Calc_Percent_Between_A_and_B(float a, float b, float factor);
    static float Lerp_Percent_Between_A_and_B(float a, float b, float factor, float aValue, float bValue);
    // 1 for pow <= 0; otherwise value multiplied pow times, wrapping in 32 bits.
    static std::int32_t PowInt(std::int32_t value, std::int32_t pow);
};

}  // namespace util
