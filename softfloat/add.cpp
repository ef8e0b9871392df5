#include "softfloat/operand.h"
#include "softfloat/rounding.h"
#include "softfloat/soft_extended.h"
#include "softfloat/wide_integer.h"

namespace softfloat {

namespace {

// Both significands sit 62 bits up in the wide form, which leaves one bit for the carry
// of a sum and 62 guard bits below the 64 that are kept.
constexpr int GUARD_SHIFT = 62;
constexpr std::int32_t GUARD_EXPONENT_OFFSET = 127 - 63 - GUARD_SHIFT;

// Both operands finite and non-zero, y's sign already that of the term to add.
SoftExtended add_finite(Operand x, Operand y, ExceptionFlags* raised) {
  if (y.exponent > x.exponent) {
    const Operand t = x;
    x = y;
    y = t;
  }
  const Uint128 larger = shift_left(Uint128{0, x.significand}, GUARD_SHIFT);
  const Uint128 smaller =
      shift_right_jam(shift_left(Uint128{0, y.significand}, GUARD_SHIFT), x.exponent - y.exponent);
  WideValue sum{x.negative, x.exponent + GUARD_EXPONENT_OFFSET, Uint128{0, 0}};
  if (x.negative == y.negative) {
    sum.significand = add(larger, smaller);
  } else if (larger >= smaller) {
    sum.significand = subtract(larger, smaller);
  } else {
    sum.significand = subtract(smaller, larger);
    sum.negative = y.negative;
  }
  // x - x = +0, also for negative x
  if (sum.significand == Uint128{0, 0}) return signed_zero(false);
  return round_to_extended(sum, raised);
}

// The sum when an operand is zero or infinite; y's sign already that of the term.
SoftExtended add_special(const Operand& x, const Operand& y, ExceptionFlags* raised) {
  if (x.kind == OperandKind::infinity || y.kind == OperandKind::infinity) {
    if (x.kind == y.kind && x.negative != y.negative) {
      *raised |= FLAG_INVALID;
      return INDEFINITE;
    }
    return signed_infinity(x.kind == OperandKind::infinity ? x.negative : y.negative);
  }
  if (x.kind == OperandKind::zero && y.kind == OperandKind::zero) {
    return signed_zero(x.negative && y.negative);
  }
  // One term is zero: the other, re-encoded canonically.
  const Operand& other = x.kind == OperandKind::zero ? y : x;
  return round_to_extended(widen(other.negative, other.exponent, other.significand), raised);
}

// Neither operand a NaN or unsupported; y's sign already that of the term to add.
SoftExtended add_operands(const Operand& x, const Operand& y, ExceptionFlags* raised) {
  *raised |= denormal_flags(x, y);
  if (x.kind == OperandKind::finite && y.kind == OperandKind::finite) {
    return add_finite(x, y, raised);
  }
  return add_special(x, y, raised);
}

SoftExtended subtract_operands(const Operand& x, Operand y, ExceptionFlags* raised) {
  y.negative = !y.negative;
  return add_operands(x, y, raised);
}

}  // namespace

SoftExtended operator+(SoftExtended a, SoftExtended b) {
  return binary_operation(a, b, __builtin_return_address(0), add_operands);
}

SoftExtended operator-(SoftExtended a, SoftExtended b) {
  return binary_operation(a, b, __builtin_return_address(0), subtract_operands);
}

}  // namespace softfloat
