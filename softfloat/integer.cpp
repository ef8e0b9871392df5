#include "softfloat/operand.h"
#include "softfloat/rounding.h"
#include "softfloat/soft_extended.h"
#include "softfloat/wide_integer.h"

namespace softfloat {

namespace {

constexpr std::uint64_t INTEGER_INDEFINITE = std::uint64_t{1} << 63;
// From this biased exponent up, every value is an integer.
constexpr std::int32_t INTEGRAL_EXPONENT = EXTENDED_EXPONENT_BIAS + 63;

// |x| rounded to an integer, nearest even. Requires x finite with an exponent below
// INTEGRAL_EXPONENT + 1, so that the result is at most 2^64.
Uint128 round_magnitude(const Operand& x, ExceptionFlags* raised) {
  const std::int32_t fraction_bits = INTEGRAL_EXPONENT - x.exponent;
  const Uint128 significand{0, x.significand};
  if (fraction_bits <= 0) return significand;
  bool inexact = false;
  const bool up = rounds_up(significand, fraction_bits, &inexact);
  if (inexact) *raised |= FLAG_INEXACT;
  const Uint128 kept =
      fraction_bits >= 64 ? Uint128{0, 0} : shift_right(significand, fraction_bits);
  return add(kept, Uint128{0, up ? 1U : 0U});
}

// The integer nearest to x, as a sign and a magnitude of at most 2^64, or false when x
// is not finite or rounds to 2^64 or more.
bool nearest_integer(SoftExtended a, ExceptionFlags* raised, bool* negative, Uint128* magnitude) {
  const Operand x = unpack(a);
  if (x.kind == OperandKind::zero) {
    *negative = x.negative;
    *magnitude = Uint128{0, 0};
    return true;
  }
  if (x.kind != OperandKind::finite || x.exponent > INTEGRAL_EXPONENT) return false;
  *negative = x.negative;
  *magnitude = round_magnitude(x, raised);
  return magnitude->high == 0;
}

}  // namespace

std::uint64_t to_uint64(SoftExtended x) {
  ExceptionFlags raised = 0;
  bool negative = false;
  Uint128 magnitude{0, 0};
  std::uint64_t result = INTEGER_INDEFINITE;
  if (nearest_integer(x, &raised, &negative, &magnitude) &&
      (!negative || magnitude == Uint128{0, 0})) {
    result = magnitude.low;
  } else {
    raised = FLAG_INVALID;  // and no inexact, even where the rounding was
  }
  raise_flags(raised, __builtin_return_address(0));
  return result;
}

}  // namespace softfloat
