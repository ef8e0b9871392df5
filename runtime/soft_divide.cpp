#include "runtime/soft_extended.h"
#include "runtime/soft_operand.h"
#include "runtime/soft_rounding.h"

namespace runtime {

namespace {

// Both operands finite and non-zero. Long division in two 64-bit steps gives 128 or 129
// quotient bits; the last remainder becomes the sticky bit.
SoftExtended divide_finite(const Operand& x, const Operand& y, bool negative,
                           SoftExceptions* raised) {
  const Uint128 divisor = y.significand;
  const Uint128 numerator = Uint128{x.significand} << 64;
  const Uint128 high = numerator / divisor;  // 2^63 < high < 2^65
  const Uint128 rest = numerator % divisor;
  const Uint128 low = (rest << 64) / divisor;  // below 2^64, as rest < divisor
  const bool sticky = (rest << 64) % divisor != 0;
  WideValue quotient{negative, x.exponent - y.exponent + SOFT_EXPONENT_BIAS, 0};
  if (high >> 64 != 0) {
    quotient.significand = (high << 63) | (low >> 1) | ((low & 1) | (sticky ? 1 : 0));
  } else {
    quotient.significand = (high << 64) | low | (sticky ? 1 : 0);
    quotient.exponent -= 1;
  }
  return round_to_extended(quotient, raised);
}

// The quotient when an operand is zero or infinite.
SoftExtended divide_special(const Operand& x, const Operand& y, bool negative,
                            SoftExceptions* raised) {
  if (x.kind == y.kind) {  // 0 / 0 or infinity / infinity
    *raised |= SOFT_INVALID;
    return SOFT_INDEFINITE;
  }
  if (x.kind == OperandKind::infinity) return soft_infinity(negative);
  if (y.kind == OperandKind::infinity || x.kind == OperandKind::zero) return soft_zero(negative);
  *raised |= SOFT_ZERO_DIVIDE;  // a finite non-zero value divided by zero
  return soft_infinity(negative);
}

}  // namespace

SoftExtended operator/(SoftExtended a, SoftExtended b) {
  SoftExceptions raised = 0;
  const Operand x = unpack(a);
  const Operand y = unpack(b);
  const bool negative = x.negative != y.negative;
  SoftExtended result;
  if (!decide_by_nan_operands(a, x, b, y, &result, &raised)) {
    // Division by zero outranks a denormal dividend: only the zero divide is raised.
    if (y.kind != OperandKind::zero) raised |= denormal_exceptions(x, y);
    if (x.kind == OperandKind::finite && y.kind == OperandKind::finite) {
      result = divide_finite(x, y, negative, &raised);
    } else {
      result = divide_special(x, y, negative, &raised);
    }
  }
  raise_soft_exceptions(raised);
  return result;
}

SoftExtended& SoftExtended::operator/=(SoftExtended other) { return *this = *this / other; }

}  // namespace runtime
