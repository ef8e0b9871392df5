#include "softfloat/operand.h"
#include "softfloat/rounding.h"
#include "softfloat/soft_extended.h"
#include "softfloat/wide_integer.h"

namespace softfloat {

namespace {

// Both operands finite and non-zero. The exact product of two 64-bit significands fits
// the wide form, so the rounding is the only loss.
SoftExtended multiply_finite(const Operand& x, const Operand& y, bool negative,
                             ExceptionFlags* raised) {
  const Uint128 product = multiply_64x64(x.significand, y.significand);
  const std::int32_t exponent = x.exponent + y.exponent - EXTENDED_EXPONENT_BIAS + 1;
  return round_to_extended(WideValue{negative, exponent, product}, raised);
}

// Neither operand a NaN or unsupported.
SoftExtended multiply_operands(const Operand& x, const Operand& y, ExceptionFlags* raised) {
  *raised |= denormal_flags(x, y);
  const bool negative = x.negative != y.negative;
  const bool has_infinity = x.kind == OperandKind::infinity || y.kind == OperandKind::infinity;
  const bool has_zero = x.kind == OperandKind::zero || y.kind == OperandKind::zero;
  if (has_infinity && has_zero) {
    *raised |= FLAG_INVALID;
    return INDEFINITE;
  }
  if (has_infinity) return signed_infinity(negative);
  if (has_zero) return signed_zero(negative);
  return multiply_finite(x, y, negative, raised);
}

}  // namespace

SoftExtended operator*(SoftExtended a, SoftExtended b) {
  return binary_operation(a, b, __builtin_return_address(0), multiply_operands);
}

}  // namespace softfloat
