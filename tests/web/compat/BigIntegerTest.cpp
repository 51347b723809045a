// The browser build's stand-in for GMP's mpz_class against GMP itself, case by case.
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/CaseNames.h"

namespace stand_in {
#include "web/compat/gmpxx.h"
}

namespace {

// Operands are kept as decimal text so that both implementations can parse the same digits,
// including numbers too long for any built-in integer.
struct Pair {
    const char* name;
    const char* a;
    const char* b;
};

class BigIntegerStandIn : public ::testing::TestWithParam<Pair> {};

std::string Gmp(const mpz_class& v) { return v.get_str(10); }

// Results are compared as decimal text because the two classes are unrelated types. Subtraction
// runs both ways round, so each pair tests the sign of the difference as well.
TEST_P(BigIntegerStandIn, AgreesWithGmp) {
    const Pair& p = GetParam();
    const mpz_class ga(p.a, 10), gb(p.b, 10);
    const stand_in::mpz_class a{std::string(p.a)}, b{std::string(p.b)};
    EXPECT_EQ((a + b).get_str(), Gmp(ga + gb));
    EXPECT_EQ((a - b).get_str(), Gmp(ga - gb));
    EXPECT_EQ((b - a).get_str(), Gmp(gb - ga));
    EXPECT_EQ((a * b).get_str(), Gmp(ga * gb));
    EXPECT_EQ((-a).get_str(), Gmp(-ga));
    EXPECT_EQ(a < b, ga < gb);
    EXPECT_EQ(a == b, ga == gb);
    EXPECT_EQ(sgn(a), sgn(ga));
    // Division is compared only for non-zero divisors whose size GMP reports as at most 18 decimal
    // digits. GMP's figure is never too small, so a longer divisor cannot slip through; 10000
    // qualifies, a 41-digit one does not.
    if (mpz_sizeinbase(gb.get_mpz_t(), 10) <= 18 && sgn(gb) != 0) {
        EXPECT_EQ((a / b).get_str(), Gmp(ga / gb));  // both truncate toward zero
        // The remainder takes the sign of the dividend: -15 / 4 gives -3, and -15 % 4 gives -3 as
        // well.
        EXPECT_EQ((a % b).get_str(), Gmp(ga % gb));
    }
    // Outside the range of a signed long, GMP returns only the low part of the number, which is no
    // value to compare against.
    if (ga.fits_slong_p()) {
        EXPECT_EQ(a.get_si(), ga.get_si());
    }
}

const Pair kPairs[] = {
    {"zeros", "0", "0"},
    {"small", "7", "3"},
    {"negative_and_positive", "-15", "4"},
    {"both_negative", "-1000000000", "-999999999"},
    {"carry_across_limbs", "999999999999999999", "1"},
    {"borrow_across_limbs", "1000000000000000000", "1"},
    {"equal", "123456789123456789", "123456789123456789"},
    {"long_by_short", "98765432109876543210987654321098765432109876543210", "10000"},
    {"long_by_long", "-31415926535897932384626433832795028841971", "27182818284590452353602874713526624977572"},
    {"sixty_four_bit_divisor", "340282366920938463463374607431768211457", "999999999999999989"},
};
INSTANTIATE_TEST_SUITE_P(Cases, BigIntegerStandIn, ::testing::ValuesIn(kPairs),
                         tests::ByName());

TEST(BigIntegerStandInText, RefusesWhatIsNotADecimalInteger) {
    for (const char* text : {"", "-", "12a", " 1", "+5", "1.5"})
        EXPECT_THROW(stand_in::mpz_class{std::string(text)}, std::invalid_argument) << '"' << text << '"';
    // Zero has no sign and leading zeros are dropped, so equal values share one text form.
    EXPECT_EQ(stand_in::mpz_class{std::string("-0")}.get_str(), "0");
    EXPECT_EQ(stand_in::mpz_class{std::string("000120")}.get_str(), "120");
}

TEST(BigIntegerStandInText, RefusesDivisionByZero) {
    // Kept out of the comparison above because GMP itself raises a divide error here instead of
    // throwing an exception.
    EXPECT_THROW(stand_in::mpz_class(5) / stand_in::mpz_class(0), std::domain_error);
}

}  // namespace
