/*
 * Takes an 80-bit encoding apart into kind, sign, exponent and normalized significand, and settles
 * the results that NaN or unsupported operands fix alone. binary_operation unpacks both operands
 * first and passes the original values along, because the NaN choice compares and returns
 * encodings. Its compute step runs only after a false return, so it meets just zeros, finite
 * values and infinities.
 */
#include "softfloat/operand.h"

namespace softfloat {

namespace {

Operand unpack_special(bool negative, std::uint64_t significand) {
  OperandKind kind = OperandKind::unsupported;  // pseudo-infinity or pseudo-NaN
  if ((significand & EXTENDED_INTEGER_BIT) != 0) {
    if ((significand << 1) == 0) {
      kind = OperandKind::infinity;
    } else {
      kind = (significand & EXTENDED_QUIET_BIT) != 0 ? OperandKind::quiet_nan
                                                     : OperandKind::signaling_nan;
    }
  }
  return Operand{kind, negative, false, 0, significand};
}

// Requires significand != 0. A pseudo-denormal has its integer bit set and needs no shift.
Operand unpack_denormal(bool negative, std::uint64_t significand) {
  const int shift = __builtin_clzll(significand);
  // The smallest denormal, significand 1, has shift 63 and becomes 2^63 with exponent -62; a
  // pseudo-denormal has shift 0 and gets exponent 1.
  return Operand{OperandKind::finite, negative, true, 1 - shift, significand << shift};
}

// The larger significand wins; of two equal ones, the positive NaN.
SoftExtended larger_nan(SoftExtended a, SoftExtended b) {
  if (a.significand() != b.significand()) {
    return a.significand() > b.significand() ? a : b;
  }
  // With equal signs too, the NaNs are identical and either serves.
  return a.sign() ? b : a;
}

}  // namespace

Operand unpack(SoftExtended x) {
  const bool negative = x.sign();
  const std::uint16_t exponent = x.biased_exponent();
  const std::uint64_t significand = x.significand();
  if (exponent == EXTENDED_MAX_BIASED_EXPONENT) return unpack_special(negative, significand);
  if (exponent == 0) {
    if (significand == 0) return Operand{OperandKind::zero, negative, false, 0, 0};
    return unpack_denormal(negative, significand);
  }
  // Exponent 0 must be handled before this test, since true denormals also have the integer bit
  // clear.
  if ((significand & EXTENDED_INTEGER_BIT) == 0) {  // unnormal or pseudo-zero
    return Operand{OperandKind::unsupported, negative, false, 0, significand};
  }
  return Operand{OperandKind::finite, negative, false, exponent, significand};
}

bool decide_by_nan_operands(SoftExtended a, const Operand& x, SoftExtended b, const Operand& y,
                            SoftExtended* result, ExceptionFlags* raised) {
  // Tested before the NaNs, so an unsupported operand gives the indefinite NaN even beside a quiet
  // NaN.
  if (x.kind == OperandKind::unsupported || y.kind == OperandKind::unsupported) {
    *raised |= FLAG_INVALID;
    *result = INDEFINITE;
    return true;
  }
  const bool a_nan = is_nan_kind(x.kind);
  const bool b_nan = is_nan_kind(y.kind);
  if (!a_nan && !b_nan) return false;
  // Invalid is raised even when the other operand's quiet NaN becomes the result.
  if (x.kind == OperandKind::signaling_nan || y.kind == OperandKind::signaling_nan) {
    *raised |= FLAG_INVALID;
  }
  SoftExtended chosen = a_nan ? a : b;
  if (a_nan && b_nan) {
    // A quiet NaN wins over a signaling one; between two of a kind, the larger.
    if (x.kind != y.kind) {
      chosen = x.kind == OperandKind::quiet_nan ? a : b;
    } else {
      chosen = larger_nan(a, b);
    }
  }
  *result = quieted(chosen);
  return true;
}

}  // namespace softfloat
