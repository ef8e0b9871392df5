#include "runtime/soft_extended.h"
#include "runtime/soft_operand.h"
#include "runtime/soft_rounding.h"

namespace runtime {

namespace {

constexpr std::uint64_t INTEGER_INDEFINITE = std::uint64_t{1} << 63;
// From this biased exponent up, every value is an integer.
constexpr std::int32_t INTEGRAL_EXPONENT = SOFT_EXPONENT_BIAS + 63;

// |x| rounded to an integer, nearest even. Requires x finite with an exponent below
// INTEGRAL_EXPONENT + 1, so that the result is at most 2^64.
Uint128 round_magnitude(const Operand& x, SoftExceptions* raised) {
  const std::int32_t fraction_bits = INTEGRAL_EXPONENT - x.exponent;
  if (fraction_bits <= 0) return x.significand;
  bool inexact = false;
  const Uint128 significand = x.significand;
  const bool up = rounds_up(significand, fraction_bits, &inexact);
  if (inexact) *raised |= SOFT_INEXACT;
  const Uint128 kept = fraction_bits >= 64 ? 0 : significand >> fraction_bits;
  return kept + (up ? 1 : 0);
}

SoftExtended round_operand(SoftExtended a, const Operand& x, SoftExceptions* raised) {
  switch (x.kind) {
    case OperandKind::unsupported:
      *raised |= SOFT_INVALID;
      return SOFT_INDEFINITE;
    case OperandKind::signaling_nan:
      *raised |= SOFT_INVALID;
      return quieted(a);
    case OperandKind::finite:
      break;
    default:
      return a;
  }
  if (x.denormal) *raised |= SOFT_DENORMAL;
  if (x.exponent >= INTEGRAL_EXPONENT) return a;
  const Uint128 magnitude = round_magnitude(x, raised);
  if (magnitude == 0) return soft_zero(x.negative);
  return round_to_extended(WideValue{x.negative, SOFT_EXPONENT_BIAS + 127, magnitude}, raised);
}

// The integer nearest to x, as a sign and a magnitude of at most 2^64, or false when x
// is not finite or rounds to 2^64 or more. Like the x87 integer store, it raises no
// denormal exception.
bool nearest_integer(SoftExtended a, SoftExceptions* raised, bool* negative, Uint128* magnitude) {
  const Operand x = unpack(a);
  if (x.kind == OperandKind::zero) {
    *negative = x.negative;
    *magnitude = 0;
    return true;
  }
  if (x.kind != OperandKind::finite || x.exponent > INTEGRAL_EXPONENT) return false;
  *negative = x.negative;
  *magnitude = round_magnitude(x, raised);
  return *magnitude >> 64 == 0;
}

}  // namespace

SoftExtended round_to_integer(SoftExtended x) {
  SoftExceptions raised = 0;
  const SoftExtended result = round_operand(x, unpack(x), &raised);
  raise_soft_exceptions(raised);
  return result;
}

std::int64_t to_int64(SoftExtended x) {
  SoftExceptions raised = 0;
  bool negative = false;
  Uint128 magnitude = 0;
  std::uint64_t result = INTEGER_INDEFINITE;
  if (nearest_integer(x, &raised, &negative, &magnitude) &&
      magnitude <= INTEGER_INDEFINITE - (negative ? 0 : 1)) {
    const auto bits = static_cast<std::uint64_t>(magnitude);
    result = negative ? 0 - bits : bits;
  } else {
    raised = SOFT_INVALID;  // and no inexact, even where the rounding was
  }
  raise_soft_exceptions(raised);
  return static_cast<std::int64_t>(result);
}

std::uint64_t to_uint64(SoftExtended x) {
  SoftExceptions raised = 0;
  bool negative = false;
  Uint128 magnitude = 0;
  std::uint64_t result = INTEGER_INDEFINITE;
  if (nearest_integer(x, &raised, &negative, &magnitude) && (!negative || magnitude == 0)) {
    result = static_cast<std::uint64_t>(magnitude);
  } else {
    raised = SOFT_INVALID;  // and no inexact, even where the rounding was
  }
  raise_soft_exceptions(raised);
  return result;
}

}  // namespace runtime
