#include "softfloat/operand.h"
#include "softfloat/rounding.h"
#include "softfloat/soft_extended.h"
#include "softfloat/wide_integer.h"

namespace softfloat {

namespace {

// x finite, positive and non-zero. The radicand takes the significand 63 or 64 bits up so
// that the power of two left over is even. A square root is never halfway between two
// 64-bit values, so rest > root (the root lies above root + 1/2) and rest != 0 are all
// the rounding needs, as a half bit and a sticky bit.
SoftExtended sqrt_finite(const Operand& x, ExceptionFlags* raised) {
  const std::int32_t power = x.exponent - EXTENDED_EXPONENT_BIAS - 63;
  const int shift = (power & 1) != 0 ? 63 : 64;
  const IntegerRoot r = integer_sqrt(shift_left(Uint128{0, x.significand}, shift));
  constexpr std::uint64_t HALF = std::uint64_t{1} << 63;
  std::uint64_t below = 0;
  if (r.rest > Uint128{0, r.root}) {
    below = HALF | 1;
  } else if (r.rest != Uint128{0, 0}) {
    below = 1;
  }
  const std::int32_t exponent = EXTENDED_EXPONENT_BIAS + 63 + (power - shift) / 2;
  return round_to_extended(WideValue{false, exponent, Uint128{r.root, below}}, raised);
}

SoftExtended sqrt_operand(SoftExtended a, const Operand& x, ExceptionFlags* raised) {
  switch (x.kind) {
    case OperandKind::unsupported: *raised |= FLAG_INVALID; return INDEFINITE;
    case OperandKind::signaling_nan: *raised |= FLAG_INVALID; return quieted(a);
    case OperandKind::quiet_nan:
    case OperandKind::zero:  // the square root of -0 is -0
      return a;
    default: break;
  }
  if (x.negative) {  // invalid, and then no denormal exception
    *raised |= FLAG_INVALID;
    return INDEFINITE;
  }
  if (x.denormal) *raised |= FLAG_DENORMAL;
  if (x.kind == OperandKind::infinity) return a;
  return sqrt_finite(x, raised);
}

}  // namespace

SoftExtended extended_sqrt(SoftExtended x) {
  ExceptionFlags raised = 0;
  const SoftExtended result = sqrt_operand(x, unpack(x), &raised);
  raise_flags(raised, __builtin_return_address(0));
  return result;
}

}  // namespace softfloat
