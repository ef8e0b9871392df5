// The decimal conversion's pieces: the power table, the scaling's limits, the bringing
// into [1, 16), and the digit string before and after its second rounding.
#include "textio/decimal_conversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/extended.h"
#include "textio/powers_of_ten.h"

namespace {

using runtime::Extended;
using textio::POWERS_OF_TEN;

// The n + 1 characters d0 to dn. d0 counts tens and d1 units, so 12.5 with n = 18 gives "125" and
// sixteen zeros, while 6 gives "06" and seventeen zeros.
std::string digits(Extended s, std::int32_t n) {
  const textio::DigitString string = textio::generate_digits(s, n);
  return std::string(string.digits, static_cast<std::size_t>(n) + 1);
}

// Compares the encodings field by field, because == takes -0 and +0 for equal and would let a
// wrong sign on a zero result pass.
bool same_bits(Extended a, Extended b) {
  const runtime::ExtendedFields x = runtime::extended_fields(a);
  const runtime::ExtendedFields y = runtime::extended_fields(b);
  return x.sign == y.sign && x.biased_exponent == y.biased_exponent &&
         x.significand == y.significand;
}

// Checked against products that the unit rounds itself, not against the generator.
TEST(PowersOfTen, ExactPowersAndOnceRoundedProducts) {
  const Extended infinity =
      runtime::extended_from_fields({false, 0x7FFF, runtime::EXTENDED_INTEGER_BIT});
  EXPECT_TRUE(same_bits(POWERS_OF_TEN[textio::POW10_INFINITY], infinity));
  Extended exact = 1;
  // 5^27 is below 2^64, so each power up to 10^27 fits the 64-bit significand and the running
  // product stays exact. 10^28 no longer fits, which is why the comparison ends here.
  for (std::int32_t a = 0; a <= 27; ++a, exact = exact * Extended(10)) {
    EXPECT_EQ(POWERS_OF_TEN[textio::POW10_UNITS + a], exact) << "10^" << a;
  }
  // 10^14 and 10^(a - 14) are exact, so their product is 10^a rounded once.
  const Extended ten_to_14 = POWERS_OF_TEN[textio::POW10_UNITS + 14];
  for (std::int32_t a = 28; a <= 31; ++a) {
    EXPECT_EQ(POWERS_OF_TEN[textio::POW10_UNITS + a],
              ten_to_14 * POWERS_OF_TEN[textio::POW10_UNITS + a - 14])
        << "10^" << a;
  }
  // 10^32 is checked the same way: 10^16 is exact, so its square is rounded once.
  EXPECT_EQ(POWERS_OF_TEN[textio::POW10_THIRTY_TWOS + 1],
            POWERS_OF_TEN[textio::POW10_UNITS + 16] * POWERS_OF_TEN[textio::POW10_UNITS + 16]);
}

// At either limit the result no longer depends on the value: zero and -1 also give plus infinity
// at the upper one and plus zero at the lower one. An exponent of 0 hands the value back bit for
// bit, a denormal included.
TEST(ScaleByPow10, LimitsHoldWhateverTheValue) {
  const Extended denormal = runtime::extended_from_fields({false, 0, 3});
  EXPECT_TRUE(same_bits(textio::scale_by_pow10(denormal, 0), denormal));
  for (const Extended v : {Extended(0), Extended(-1), denormal}) {
    EXPECT_TRUE(same_bits(textio::scale_by_pow10(v, textio::POW10_SCALE_LIMIT),
                          POWERS_OF_TEN[textio::POW10_INFINITY]));
    EXPECT_TRUE(same_bits(textio::scale_by_pow10(v, -textio::POW10_SCALE_LIMIT), Extended(0)));
  }
}

// The value is about scaled * 10^exponent. 123.456 becomes 12.3456 with exponent 1, so its digits
// start "123456". A scaled value may reach 10 or more: 10^7 comes back as 10 with exponent 6, not
// as 1 with exponent 7.
struct NormalizeCase {
  double value;
  std::int32_t exponent;
  const char* digits;  // d0 d1 ... d18 of the scaled value, before any second rounding
};

constexpr NormalizeCase NORMALIZE_CASES[] = {
    {0x1.8p+2, 0, "0600000000000000000"},
    {0x1.9p+3, 0, "1250000000000000000"},  // 12.5 stays: [1, 16), not [1, 10)
    {0x1.edd2f1a9fbe77p+6, 1, "1234560000000000031"},
    {0x1.81cd6c8b43958p+13, 3, "1234567799999999988"},
    {0x1.869ffeb851eb8p+16, 4, "0999999949999999953"},
    {0x1.312dp+23, 6, "1000000000000000000"},
    {0x1.158e460913dp+63, 18, "1000000000000000000"},
    {0x1.3426172c74d82p+116, 34, "0999999999999999969"},
    {0x1.812f9cf7920e3p+119, 35, "1000000000000000042"},
    {0x1.002610102786ep+120, 36, "0133000000000000006"},
    {0x1.f98e7e04efb2ap+122, 36, "1050000000000000052"},
    {0x1.d6329f1c35ca5p+132, 39, "1000000000000000030"},
};

TEST(NormalizeDecimal, ScalesIntoOneToSixteen) {
  for (const NormalizeCase& c : NORMALIZE_CASES) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << c.value);
    const textio::ScaledDecimal x = textio::normalize_decimal(c.value);
    EXPECT_EQ(x.exponent, c.exponent);
    // With n = 18 no second rounding takes place, so an error in the last places of the scaling
    // shows here.
    EXPECT_EQ(digits(x.scaled, 18), c.digits);
  }
}

TEST(NormalizeDecimal, ReachesBothEndsOfTheRange) {
  // Holds an Extended, since the last two cases lie beyond the range of a double.
  struct Case {
    Extended value;
    std::int32_t exponent;
  };
  const Case cases[] = {
      {0, 0},
      {0x1p-3, -1},
      {0x0.0000000000001p-1022, -324},
      {0x1.fffffffffffffp+1023, 308},
      {runtime::extended_from_fields({false, 0, 1}), -4951},
      {runtime::extended_from_fields({false, 0x7FFE, ~std::uint64_t{0}}), 4931},
  };
  for (const Case& c : cases) {
    const textio::ScaledDecimal x = textio::normalize_decimal(c.value);
    EXPECT_EQ(x.exponent, c.exponent);
    // Zero cannot be scaled into [1, 16); only its exponent, 0, is checked. The largest extended
    // value comes out near 11.9 with exponent 4931, still below 16.
    if (c.value != 0) {
      EXPECT_GE(x.scaled, 1);
      EXPECT_LT(x.scaled, 16);
    }
  }
}

// s is already scaled, and n is the index of the last digit wanted, not the count of digits.
struct DigitCase {
  double s;
  std::int32_t n;
  const char* digits;  // d0 ... dn
};

constexpr DigitCase DIGIT_CASES[] = {
    // n = 18: the conversion's own digits, rounded once, to even.
    {0x1p-1, 18, "0050000000000000000"},
    {0x1p-3, 18, "0012500000000000000"},
    {0x1.47ae147ae147bp-8, 18, "0000500000000000000"},
    {0x1.5666666666666p+1, 18, "0267499999999999982"},
    {0x1.70a3d70a3d70ap-5, 18, "0004500000000000000"},  // 0.045: below, yet it ends 45
    {0x1.1d70a3d70a3d7p+0, 18, "0111499999999999999"},
    {0x1.3fd70a3d70a3dp+3, 18, "0999499999999999922"},
    {0x1.3fdf3b645a1cbp+3, 18, "0999600000000000044"},
    // Past 18 every position is '0'.
    {0x1p+0, 22, "01000000000000000000000"},
    // The second rounding looks at one digit only, ties up, and carries.
    {0x1.70a3d70a3d70ap-5, 3, "0005"},
    {0x1.5666666666666p+1, 3, "0267"},
    {0x1.3fdf3b645a1cbp+3, 3, "1000"},  // 9.996 carries into d0
    {0x1.3fdf3b645a1cbp+3, 17, "099960000000000004"},
    {0x1.4p+0, 1, "01"},
    {0x1.8p+0, 1, "02"},
};

// For n below 18 the second rounding works on the digits of the first, not on s. The double
// nearest 0.045 lies below it, yet its 18-digit string reads "00045" and zeros, so n = 3 sees a 5
// and gives "0005". For 2.675 the string reads "02674999", the digit looked at is a 4, and "0267"
// stays.
TEST(GenerateDigits, RoundsTwice) {
  for (const DigitCase& c : DIGIT_CASES) {
    SCOPED_TRACE(testing::Message() << std::hexfloat << c.s << " n" << c.n);
    EXPECT_EQ(digits(c.s, c.n), c.digits);
  }
}

}  // namespace
