/*
 * Does the sums behind an animated balance twice over, once with 32-bit values and float parts and
 * once with big integers. CountedPart says how much of a gain is on show, Shown adds those parts
 * to the settled balance, and Pending adds the whole targets, which Difference sets against
 * another value. The 32-bit totals stop at the ends of their range, while the big-integer ones
 * have no such limit. The functions keep no state between calls.
 */
#include "shell/hud/CurrencyValue.h"

#include <cmath>
#include <limits>

#include "engine/core/Mathf.h"
#include "util/number/MathUtil.h"

namespace shell {

namespace {

// Callers add or subtract in 64 bits first, so nothing has wrapped by the time it is tested:
// 2147483647 + 1 comes back as 2147483647.
std::int32_t Saturate(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

// A fraction of `length` as a whole number of 1/factor steps, truncated; 1 for a length of none.
long Steps(float elapsed, float length, int factor) {
    // With a factor of 10000, 0.5 of 2 seconds is 0.25, hence 2500 steps.
    const float fraction = length > 0.0f ? elapsed / length : 1.0f;
    const float steps = std::trunc(fraction * static_cast<float>(factor));
    if (!(steps > 0.0f)) return 0;  // also NaN
    // Past the end only on the very last frame; never enough to overflow.
    return steps > 1e9f ? 1000000000L : static_cast<long>(steps);
}

}  // namespace

int Int32Currency::IconCount(const Value& gain, float perValue, int min, int max) {
    // Limiting comes after rounding, so a gain too small for one icon still gives `min`. 5 x 0.5 =
    // 2.5 rounds to 2.
    return util::MathUtil::Clamp(engine::Mathf::RoundToInt(static_cast<float>(gain) * perValue), min, max);
}

Int32Currency::Part Int32Currency::CountedPart(const Value& target, float elapsed, float length) {
    const float fraction = length > 0.0f ? elapsed / length : 1.0f;
    return fraction * static_cast<float>(target);
}

Int32Currency::Value Int32Currency::Shown(const Value& settled, const std::list<Obtain>& gains) {
    float sum = static_cast<float>(settled);
    for (const Obtain& gain : gains) sum += gain.Current;
    // Rounding waits for the full sum: 10 with two parts of 0.4 shows 11, where rounding each part
    // would show 10.
    return std::max(0, engine::Mathf::RoundToInt(sum));
}

Int32Currency::Value Int32Currency::Pending(const Value& settled, const std::list<Obtain>& gains) {
    std::int64_t sum = settled;
    for (const Obtain& gain : gains) sum += gain.Target;
    return Saturate(sum);
}

Int32Currency::Value Int32Currency::Difference(const Value& value, const Value& pending) {
    return Saturate(static_cast<std::int64_t>(value) - pending);
}

Int32Currency::Value Int32Currency::Add(const Value& a, const Value& b) {
    return Saturate(static_cast<std::int64_t>(a) + b);
}

int BigIntegerCurrency::IconCount(const Value& gain, float perValue, int min, int max) {
    const float scaled = std::trunc(perValue * static_cast<float>(BIG_INTEGER_CALC_FACTOR));
    // A factor beyond any sensible setting only needs to be large enough to reach the maximum.
    const long factor = !(scaled > 0.0f) ? 0L : scaled > 1e9f ? 1000000000L : static_cast<long>(scaled);
    // Multiplying first keeps small gains from vanishing in the division. 11 x 2500 / 10000 gives
    // 2, as the division drops the remainder.
    const mpz_class count = gain * factor / BIG_INTEGER_CALC_FACTOR;
    if (count < min) return min;
    if (count > max) return max;
    // The limits were compared as big integers, so the count is known to fit an int here.
    return static_cast<int>(count.get_si());
}

BigIntegerCurrency::Part BigIntegerCurrency::CountedPart(const Value& target, float elapsed, float length) {
    // Half the time on a target of 7 gives 7 x 5000 / 10000 = 3; at the full length the target
    // comes out exactly.
    return target * Steps(elapsed, length, BIG_INTEGER_CALC_FACTOR) / BIG_INTEGER_CALC_FACTOR;
}

BigIntegerCurrency::Value BigIntegerCurrency::Shown(const Value& settled, const std::list<Obtain>& gains) {
    mpz_class sum = settled;
    for (const Obtain& gain : gains) sum += gain.Current;
    return sgn(sum) < 0 ? mpz_class(0) : sum;
}

BigIntegerCurrency::Value BigIntegerCurrency::Pending(const Value& settled, const std::list<Obtain>& gains) {
    mpz_class sum = settled;
    for (const Obtain& gain : gains) sum += gain.Target;
    return sum;
}

}  // namespace shell
