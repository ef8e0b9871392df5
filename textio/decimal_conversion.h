#pragma once
// The decimal conversion under the fixed-point output: a non-negative extended value is
// brought into [1, 16) by powers of ten, its 18 leading digits come from one multiplication
// and one rounding to an integer, and a second rounding on the digit string cuts them to
// the places asked for. Every step rounds in extended, to nearest with ties to even.
#include <cstdint>

#include "runtime/extended.h"

namespace textio {

// scale_by_pow10 gives +infinity from this n up and 0 from its negation down.
constexpr std::int32_t POW10_SCALE_LIMIT = 5120;
// The digits that one conversion yields.
constexpr std::int32_t CONVERSION_DIGITS = 18;
// The last position of a digit string: a sign, 37 integer digits, a point and 216 decimals
// fill a text of 255 characters from the digits d1 ... d252.
constexpr std::int32_t MAX_DIGIT_POSITION = 252;

// value = scaled * 10^exponent, up to the roundings of the scaling.
struct ScaledDecimal {
  runtime::Extended scaled;
  std::int32_t exponent;
};

// d0 is a carry digit, '0' or '1'; d1 ... d18 are the conversion's digits; every later
// position up to the one asked for holds '0'. Positions past it are unspecified.
struct DigitString {
  char digits[MAX_DIGIT_POSITION + 1];
};

// v * 10^n, multiplying (n > 0) or dividing (n < 0) by at most three table powers, 10^a,
// 10^(32b) and 10^(512c), in that order, each step rounded. From POW10_SCALE_LIMIT up the
// result is +infinity and from -POW10_SCALE_LIMIT down it is 0, whatever v is.
runtime::Extended scale_by_pow10(runtime::Extended v, std::int32_t n);

// Requires v >= 0 and finite. The scaled value lies in [1, 16), not [1, 10): a value from
// 10 up to 16 keeps its exponent. Zero gives 0 and exponent 0.
ScaledDecimal normalize_decimal(runtime::Extended v);

// Requires 0 <= s < 16 and 1 <= n <= MAX_DIGIT_POSITION. The digits of s rounded twice:
// to 17 places after its units digit (ties to even), then to n - 1 places by the one next
// digit alone (ties up), carrying at most into d0.
DigitString generate_digits(runtime::Extended s, std::int32_t n);

}  // namespace textio
