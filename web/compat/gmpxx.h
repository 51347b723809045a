/*
 * Does signed integer arithmetic of arbitrary length on a sign flag and a vector of base-10^9
 * limbs. Constructors split a native value or decimal text into limbs. The operators work out the
 * result's sign, run unsigned helpers on the limbs, and pass the outcome through Signed, which
 * restores the canonical form that comparison, sgn and printing depend on. Values are independent
 * copies, and the binary operators leave their operands unchanged.
 */
#pragma once
// The browser build's big integer: the part of GMP's mpz_class that the shell uses (sums, differences,
// products, division by a 64-bit divisor, comparisons, decimal text), on base-10^9 limbs. GMP itself is
// not built for the browser (see web/README.md).
#include <algorithm>
#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class mpz_class {
public:
    mpz_class() = default;
    mpz_class(long long value) { Assign(value); }
    mpz_class(long value) { Assign(value); }
    mpz_class(int value) { Assign(value); }
    mpz_class(unsigned long value) { AssignMagnitude(value); }
    mpz_class(unsigned value) { AssignMagnitude(value); }
    // Decimal digits with an optional leading '-'; anything else throws std::invalid_argument like GMP.
    mpz_class(const std::string& text, int base = 10) { Parse(text, base); }
    mpz_class(const char* text, int base = 10) { Parse(text, base); }

    std::string get_str(int base = 10) const {
        if (base != 10) throw std::invalid_argument("mpz_class: only base 10 in the browser build");
        if (limbs_.empty()) return "0";
        std::string text = negative_ ? "-" : "";
        text += std::to_string(limbs_.back());
        // Each limb below the top one stands for exactly nine digits, so its lost leading zeros
        // are put back: limbs {5, 1} print as "1" then "000000005", giving 1000000005.
        for (size_t i = limbs_.size() - 1; i-- > 0;) {
            const std::string part = std::to_string(limbs_[i]);
            text.append(9 - part.size(), '0');
            text += part;
        }
        return text;
    }
    // The low bits as GMP gives them when the value does not fit a long.
    long get_si() const {
        unsigned long long magnitude = 0;
        // Unsigned arithmetic wraps modulo 2^64, so a larger magnitude keeps its low 64 bits here
        // before the cast to long.
        for (size_t i = limbs_.size(); i-- > 0;) magnitude = magnitude * kBase + limbs_[i];
        return negative_ ? -static_cast<long>(magnitude) : static_cast<long>(magnitude);
    }
    // The bounds are fixed at the 32-bit range, whatever width the compiler gives long.
    bool fits_slong_p() const { return *this >= mpz_class(INT32_MIN) && *this <= mpz_class(INT32_MAX); }

    friend int sgn(const mpz_class& v) { return v.limbs_.empty() ? 0 : v.negative_ ? -1 : 1; }
    mpz_class operator-() const {
        mpz_class r = *this;
        // Zero is left alone, since a negative zero would compare unequal to an ordinary zero.
        if (!r.limbs_.empty()) r.negative_ = !r.negative_;
        return r;
    }
    friend mpz_class operator+(const mpz_class& a, const mpz_class& b) {
        if (a.negative_ == b.negative_) return Signed(AddMagnitudes(a.limbs_, b.limbs_), a.negative_);
        // With differing signs the smaller magnitude is taken from the larger, whose sign wins: 5
        // + -8 computes 8 - 5 and gives -3.
        if (CompareMagnitudes(a.limbs_, b.limbs_) >= 0) return Signed(SubtractMagnitudes(a.limbs_, b.limbs_), a.negative_);
        return Signed(SubtractMagnitudes(b.limbs_, a.limbs_), b.negative_);
    }
    friend mpz_class operator-(const mpz_class& a, const mpz_class& b) { return a + -b; }
    friend mpz_class operator*(const mpz_class& a, const mpz_class& b) {
        std::vector<std::uint64_t> wide(a.limbs_.size() + b.limbs_.size() + 1, 0);
        for (size_t i = 0; i < a.limbs_.size(); ++i) {
            std::uint64_t carry = 0;
            // Schoolbook multiplication: the inner loop runs on past b's last limb until the carry
            // is spent.
            for (size_t j = 0; j < b.limbs_.size() || carry; ++j) {
                // The sum cannot overflow: a product of two limbs plus an old digit and a carry,
                // each below 10^9, stays under 10^18.
                const std::uint64_t cur = wide[i + j] + carry + (j < b.limbs_.size() ? std::uint64_t(a.limbs_[i]) * b.limbs_[j] : 0);
                wide[i + j] = cur % kBase;
                carry = cur / kBase;
            }
        }
        std::vector<std::uint32_t> limbs(wide.begin(), wide.end());
        return Signed(std::move(limbs), a.negative_ != b.negative_);
    }
    // Truncates toward zero, like mpz_tdiv_q (and C++'s integer division).
    friend mpz_class operator/(const mpz_class& a, const mpz_class& b) {
        const unsigned long long d = b.Divisor();
        std::vector<std::uint32_t> q(a.limbs_.size());
        // The remainder can approach 10^18 and is then multiplied by 10^9, which needs more than
        // 64 bits.
        unsigned __int128 rest = 0;
        for (size_t i = a.limbs_.size(); i-- > 0;) {
            rest = rest * kBase + a.limbs_[i];
            // The previous remainder is below d, so the quotient digit is below 10^9 and fits one
            // limb.
            q[i] = static_cast<std::uint32_t>(rest / d);
            rest %= d;
        }
        return Signed(std::move(q), a.negative_ != b.negative_);
    }
    // As division truncates, the remainder takes the dividend's sign: -7 % 3 is -7 - (-2 * 3) =
    // -1. The divisor limits of operator/ apply here too.
    friend mpz_class operator%(const mpz_class& a, const mpz_class& b) { return a - a / b * b; }
    mpz_class& operator+=(const mpz_class& b) { return *this = *this + b; }
    mpz_class& operator-=(const mpz_class& b) { return *this = *this - b; }
    mpz_class& operator*=(const mpz_class& b) { return *this = *this * b; }
    mpz_class& operator/=(const mpz_class& b) { return *this = *this / b; }

    friend bool operator==(const mpz_class& a, const mpz_class& b) { return a.negative_ == b.negative_ && a.limbs_ == b.limbs_; }
    friend std::strong_ordering operator<=>(const mpz_class& a, const mpz_class& b) {
        if (a.negative_ != b.negative_) return a.negative_ ? std::strong_ordering::less : std::strong_ordering::greater;
        const int c = CompareMagnitudes(a.limbs_, b.limbs_);
        // Between two negatives the larger magnitude is the smaller number, so the result is
        // flipped.
        const int s = a.negative_ ? -c : c;
        return s < 0 ? std::strong_ordering::less : s > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

private:
    static constexpr std::uint32_t kBase = 1000000000u;

    void Assign(long long value) {
        negative_ = value < 0;
        // Negating in unsigned arithmetic also handles the lowest long long, whose magnitude has
        // no signed counterpart.
        AssignMagnitude(negative_ ? 0ull - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value));
        negative_ = negative_ && !limbs_.empty();
    }
    // Leaves the sign untouched; the unsigned constructors rely on its default of false. Zero
    // yields no limbs.
    void AssignMagnitude(unsigned long long value) {
        limbs_.clear();
        for (; value > 0; value /= kBase) limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
    }
    void Parse(const std::string& text, int base) {
        if (base != 10) throw std::invalid_argument("mpz_class: only base 10 in the browser build");
        const bool minus = !text.empty() && text[0] == '-';
        const size_t first = minus ? 1 : 0;
        // Rejects empty text and a lone '-', and also a leading '+' or spaces.
        if (first == text.size() || !std::all_of(text.begin() + first, text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            throw std::invalid_argument("mpz_class: not a decimal integer: " + text);
        limbs_.clear();
        // Cuts nine-digit groups from the right, so only the top group may be shorter:
        // "12345678901" gives 345678901, then 12.
        for (size_t end = text.size(); end > first;) {
            const size_t start = end >= first + 9 ? end - 9 : first;
            limbs_.push_back(static_cast<std::uint32_t>(std::stoul(text.substr(start, end - start))));
            end = start;
        }
        // Leading zeros in the text can leave zero limbs on top; once they are trimmed, "-0"
        // becomes plain zero.
        Trim(limbs_);
        negative_ = minus && !limbs_.empty();
    }
    unsigned long long Divisor() const {
        if (limbs_.empty()) throw std::domain_error("mpz_class: division by zero");
        // Two limbs hold at most 10^18 - 1, which keeps the running remainder in operator/ within
        // its 128 bits.
        if (limbs_.size() > 2) throw std::domain_error("mpz_class: the browser build divides by 64-bit divisors only");
        unsigned long long d = 0;
        for (size_t i = limbs_.size(); i-- > 0;) d = d * kBase + limbs_[i];
        return d;
    }
    static void Trim(std::vector<std::uint32_t>& limbs) {
        while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
    }
    static mpz_class Signed(std::vector<std::uint32_t> limbs, bool negative) {
        Trim(limbs);
        mpz_class r;
        // The sign must be settled before the move below empties the parameter.
        r.negative_ = negative && !limbs.empty();
        r.limbs_ = std::move(limbs);
        return r;
    }
    static int CompareMagnitudes(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        // Comparing lengths first is valid only because neither operand has leading zero limbs.
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        for (size_t i = a.size(); i-- > 0;)
            if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        return 0;
    }
    static std::vector<std::uint32_t> AddMagnitudes(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        std::vector<std::uint32_t> r;
        std::uint32_t carry = 0;
        for (size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
            // Two limbs and a carry reach at most 1999999999, which fits 32 bits, so the carry is
            // 0 or 1.
            const std::uint32_t sum = carry + (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
            r.push_back(sum % kBase);
            carry = sum / kBase;
        }
        return r;
    }
    // |a| >= |b|.
    static std::vector<std::uint32_t> SubtractMagnitudes(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        // Starting from a copy of a keeps its length, so high limbs may end up zero: {0, 1} minus
        // {1} gives {999999999, 0}, which Signed trims.
        std::vector<std::uint32_t> r(a);
        std::int64_t borrow = 0;
        for (size_t i = 0; i < r.size(); ++i) {
            std::int64_t cur = std::int64_t(r[i]) - borrow - (i < b.size() ? b[i] : 0);
            borrow = cur < 0;
            if (cur < 0) cur += kBase;
            r[i] = static_cast<std::uint32_t>(cur);
        }
        return r;
    }

    // False whenever the value is zero.
    bool negative_ = false;
    std::vector<std::uint32_t> limbs_;  // least significant first, no leading zeros; empty for 0
};
