#include "softfloat/operand.h"
#include "softfloat/rounding.h"
#include "softfloat/soft_extended.h"
#include "softfloat/wide_integer.h"

namespace softfloat {

namespace {

// Both operands finite and non-zero. The quotient of the significands lies in (1/2, 2):
// its integer bit, then 64 bits from one division of a remainder below the divisor, whose
// quotient fits in 64 bits; the last remainder gives the half bit (where the rounding
// still needs it) and the sticky bit. One division, for the divisions are the costly part.
SoftExtended divide_finite(const Operand& x, const Operand& y, bool negative,
                           ExceptionFlags* raised) {
  const bool at_least_one = x.significand >= y.significand;
  const std::uint64_t first_rest = at_least_one ? x.significand - y.significand : x.significand;
  const std::uint64_t divisor = y.significand;
  // first_rest * 2^64 / divisor: below 2^64, as first_rest < divisor
  const WideQuotient q = divide_128_by_64(Uint128{first_rest, 0}, divisor);
  const std::uint64_t fraction = q.quotient;
  const std::uint64_t rest = q.remainder;
  WideValue quotient{negative, x.exponent - y.exponent + EXTENDED_EXPONENT_BIAS, Uint128{0, 0}};
  if (at_least_one) {
    // 1.fraction: the lowest bit of the fraction is the half bit of the 64 kept.
    quotient.significand =
        Uint128{EXTENDED_INTEGER_BIT | (fraction >> 1), (fraction << 63) | (rest != 0 ? 1 : 0)};
  } else {
    // 0.fraction with the fraction's top bit set: one more bit from twice the rest, which
    // is compared as rest against divisor - rest, for 2 * rest may not fit in 64 bits.
    const bool half = rest >= divisor - rest;
    const bool sticky = half ? rest != divisor - rest : rest != 0;
    quotient.significand =
        Uint128{fraction, (half ? std::uint64_t{1} << 63 : 0) | (sticky ? 1 : 0)};
    quotient.exponent -= 1;
  }
  return round_to_extended(quotient, raised);
}

// The quotient when an operand is zero or infinite.
SoftExtended divide_special(const Operand& x, const Operand& y, bool negative,
                            ExceptionFlags* raised) {
  if (x.kind == y.kind) {  // 0 / 0 or infinity / infinity
    *raised |= FLAG_INVALID;
    return INDEFINITE;
  }
  if (x.kind == OperandKind::infinity) return signed_infinity(negative);
  if (y.kind == OperandKind::infinity || x.kind == OperandKind::zero) return signed_zero(negative);
  *raised |= FLAG_DIVIDE_BY_ZERO;  // a finite non-zero value divided by zero
  return signed_infinity(negative);
}

// Neither operand a NaN or unsupported.
SoftExtended divide_operands(const Operand& x, const Operand& y, ExceptionFlags* raised) {
  // Division by zero outranks a denormal dividend: only the zero divide is raised.
  if (y.kind != OperandKind::zero) *raised |= denormal_flags(x, y);
  const bool negative = x.negative != y.negative;
  if (x.kind == OperandKind::finite && y.kind == OperandKind::finite) {
    return divide_finite(x, y, negative, raised);
  }
  return divide_special(x, y, negative, raised);
}

}  // namespace

SoftExtended operator/(SoftExtended a, SoftExtended b) {
  return binary_operation(a, b, __builtin_return_address(0), divide_operands);
}

}  // namespace softfloat
