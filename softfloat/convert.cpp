#include <bit>

#include "softfloat/operand.h"
#include "softfloat/rounding.h"
#include "softfloat/soft_extended.h"

namespace softfloat {

namespace {

constexpr std::uint64_t DOUBLE_INFINITY = DOUBLE_EXPONENT_MASK;
constexpr std::uint64_t DOUBLE_INDEFINITE = DOUBLE_SIGN_BIT | DOUBLE_INFINITY | DOUBLE_QUIET_BIT;

// The top 52 fraction bits of a NaN, the quiet bit among them.
constexpr std::uint64_t nan_fraction(std::uint64_t significand) {
  return (significand >> DOUBLE_TO_EXTENDED_SHIFT) & DOUBLE_FRACTION_MASK;
}

std::uint64_t narrow_to_double_bits(const Operand& x, ExceptionFlags* raised) {
  const std::uint64_t sign = x.negative ? DOUBLE_SIGN_BIT : 0;
  switch (x.kind) {
    case OperandKind::unsupported: *raised |= FLAG_INVALID; return DOUBLE_INDEFINITE;
    case OperandKind::signaling_nan:
      *raised |= FLAG_INVALID;
      return sign | DOUBLE_INFINITY | DOUBLE_QUIET_BIT | nan_fraction(x.significand);
    case OperandKind::quiet_nan:
    case OperandKind::infinity: return sign | DOUBLE_INFINITY | nan_fraction(x.significand);
    case OperandKind::zero: return sign;
    case OperandKind::finite: break;
  }
  // A store raises no denormal exception: an extended denormal just underflows.
  return round_to_double_bits(widen(x.negative, x.exponent, x.significand), raised);
}

}  // namespace

// Called from the inline conversions, so that its return address lies at the conversion.
void raise_conversion_flags(ExceptionFlags raised) {
  raise_flags(raised, __builtin_return_address(0));
}

double store_double(SoftExtended x) {
  ExceptionFlags raised = 0;
  const std::uint64_t bits = narrow_to_double_bits(unpack(x), &raised);
  raise_flags(raised, __builtin_return_address(0));
  return std::bit_cast<double>(bits);
}

}  // namespace softfloat
