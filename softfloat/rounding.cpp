#include "softfloat/rounding.h"

namespace softfloat {

namespace {

// A binary interchange format as far as rounding needs it.
struct Format {
  std::int32_t precision;       // significand bits, the integer bit included
  std::int32_t exponent_limit;  // the all-ones exponent field of infinities and NaNs
  std::int32_t bias;
};

constexpr Format EXTENDED_FORMAT{64, EXTENDED_MAX_BIASED_EXPONENT, EXTENDED_EXPONENT_BIAS};
constexpr Format DOUBLE_FORMAT{DOUBLE_FRACTION_BITS + 1, DOUBLE_MAX_BIASED_EXPONENT,
                               DOUBLE_EXPONENT_BIAS};
constexpr std::int32_t WIDE_BITS = 128;
// A shift that drops every bit; larger shifts change nothing.
constexpr std::int32_t SHIFT_ALL = WIDE_BITS + 2;
constexpr Uint128 ZERO{0, 0};
constexpr Uint128 ONE{0, 1};
constexpr Uint128 ALL_ONES{~std::uint64_t{0}, ~std::uint64_t{0}};

// The encoded fields of a rounded finite result, or an overflow.
struct Rounded {
  std::int32_t exponent_field;  // 0 for a denormal or zero
  std::uint64_t significand;    // the integer bit at precision - 1, explicit
  bool overflow;
};

// Tininess is judged after rounding: a value just below the smallest normal that rounds
// up to it at full precision is not tiny. Requires a normalized significand.
bool is_tiny(std::int32_t exponent, Uint128 significand, const Format& f) {
  if (exponent < 0) return true;
  if (exponent > 0) return false;
  bool ignored = false;
  const int dropped = WIDE_BITS - f.precision;
  const bool all_ones = shift_right(significand, dropped) == shift_right(ALL_ONES, dropped);
  return !(all_ones && rounds_up(significand, dropped, &ignored));
}

// v.exponent is in the bias of `f`; v.significand is normalized (bit 127 set).
Rounded round_normalized(WideValue v, const Format& f, ExceptionFlags* raised) {
  std::int32_t field = v.exponent;
  std::int32_t shift = WIDE_BITS - f.precision;
  const bool tiny = v.exponent < 1;
  if (tiny) {
    const std::int32_t denormal_shift = 1 - v.exponent;
    shift = denormal_shift > SHIFT_ALL ? SHIFT_ALL : shift + denormal_shift;
    field = 0;
  }
  bool inexact = false;
  const bool up = rounds_up(v.significand, shift, &inexact);
  Uint128 kept = shift >= WIDE_BITS ? ZERO : shift_right(v.significand, shift);
  if (up) {
    kept = add(kept, ONE);
    const Uint128 carry = shift_left(ONE, field == 0 ? f.precision - 1 : f.precision);
    if (kept == carry) {
      // A denormal that reaches the smallest normal, or a normal that doubles.
      if (field != 0) kept = shift_right(kept, 1);
      ++field;
    }
  }
  if (inexact) {
    *raised |= FLAG_INEXACT;
    if (tiny && is_tiny(v.exponent, v.significand, f)) *raised |= FLAG_UNDERFLOW;
  }
  if (field >= f.exponent_limit) {
    *raised |= FLAG_OVERFLOW | FLAG_INEXACT;
    return Rounded{f.exponent_limit, 0, true};
  }
  return Rounded{field, kept.low, false};
}

Rounded round_to_format(WideValue v, const Format& f, ExceptionFlags* raised) {
  const int shift = leading_zeros(v.significand);
  v.significand = shift_left(v.significand, shift);
  v.exponent += f.bias - EXTENDED_EXPONENT_BIAS - shift;
  return round_normalized(v, f, raised);
}

}  // namespace

bool rounds_up(Uint128 bits, std::int32_t shift, bool* inexact) {
  if (shift > WIDE_BITS) {  // everything dropped, and less than half of the last place
    if (bits != ZERO) *inexact = true;
    return false;
  }
  const bool kept_odd = shift < WIDE_BITS && (shift_right(bits, shift).low & 1) != 0;
  const Uint128 rest = low_bits(bits, shift);
  const Uint128 half = shift_left(ONE, shift - 1);
  if (rest != ZERO) *inexact = true;
  return rest > half || (rest == half && kept_odd);
}

SoftExtended round_to_extended(WideValue v, ExceptionFlags* raised) {
  const Rounded r = round_to_format(v, EXTENDED_FORMAT, raised);
  const std::uint64_t significand = r.overflow ? EXTENDED_INTEGER_BIT : r.significand;
  return SoftExtended::from_bits(v.negative, static_cast<std::uint16_t>(r.exponent_field),
                                 significand);
}

std::uint64_t round_to_double_bits(WideValue v, ExceptionFlags* raised) {
  const Rounded r = round_to_format(v, DOUBLE_FORMAT, raised);
  const std::uint64_t sign = v.negative ? DOUBLE_SIGN_BIT : 0;
  return sign | (static_cast<std::uint64_t>(r.exponent_field) << DOUBLE_FRACTION_BITS) |
         (r.significand & DOUBLE_FRACTION_MASK);
}

}  // namespace softfloat
