#include "softfloat/operand.h"
#include "softfloat/rounding.h"
#include "softfloat/soft_extended.h"

namespace softfloat {

namespace {

// Both operands finite and non-zero. The exact product of two 64-bit significands fits
// the wide form, so the rounding is the only loss.
SoftExtended multiply_finite(const Operand& x, const Operand& y, bool negative,
                             ExceptionFlags* raised) {
  const Uint128 product = Uint128{x.significand} * y.significand;
  const std::int32_t exponent = x.exponent + y.exponent - EXTENDED_EXPONENT_BIAS + 1;
  return round_to_extended(WideValue{negative, exponent, product}, raised);
}

}  // namespace

SoftExtended operator*(SoftExtended a, SoftExtended b) {
  ExceptionFlags raised = 0;
  const Operand x = unpack(a);
  const Operand y = unpack(b);
  const bool negative = x.negative != y.negative;
  SoftExtended result;
  if (!decide_by_nan_operands(a, x, b, y, &result, &raised)) {
    raised |= denormal_flags(x, y);
    const bool has_infinity = x.kind == OperandKind::infinity || y.kind == OperandKind::infinity;
    const bool has_zero = x.kind == OperandKind::zero || y.kind == OperandKind::zero;
    if (has_infinity && has_zero) {
      raised |= FLAG_INVALID;
      result = INDEFINITE;
    } else if (has_infinity) {
      result = signed_infinity(negative);
    } else if (has_zero) {
      result = signed_zero(negative);
    } else {
      result = multiply_finite(x, y, negative, &raised);
    }
  }
  raise_flags(raised, __builtin_return_address(0));
  return result;
}

}  // namespace softfloat
