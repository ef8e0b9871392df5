#include <bit>

#include "runtime/soft_extended.h"
#include "runtime/soft_operand.h"
#include "runtime/soft_rounding.h"

namespace runtime {

namespace {

namespace d = soft_double;

constexpr std::uint64_t DOUBLE_SIGN = std::uint64_t{1} << 63;
constexpr std::uint64_t DOUBLE_INFINITY = std::uint64_t{d::ALL_ONES} << 52;
constexpr std::uint64_t DOUBLE_INDEFINITE = DOUBLE_SIGN | DOUBLE_INFINITY | d::QUIET_BIT;

std::uint64_t narrow_to_double_bits(const Operand& x, SoftExceptions* raised) {
  const std::uint64_t sign = x.negative ? DOUBLE_SIGN : 0;
  switch (x.kind) {
    case OperandKind::unsupported:
      *raised |= SOFT_INVALID;
      return DOUBLE_INDEFINITE;
    case OperandKind::signaling_nan:
      *raised |= SOFT_INVALID;
      return sign | DOUBLE_INFINITY | d::QUIET_BIT |
             ((x.significand >> d::FRACTION_SHIFT) & d::FRACTION_MASK);
    case OperandKind::quiet_nan:  // the top 52 fraction bits, the quiet bit among them
    case OperandKind::infinity:
      return sign | DOUBLE_INFINITY | ((x.significand >> d::FRACTION_SHIFT) & d::FRACTION_MASK);
    case OperandKind::zero:
      return sign;
    case OperandKind::finite:
      break;
  }
  // A store raises no denormal exception: an extended denormal just underflows.
  return round_to_double_bits(widen(x.negative, x.exponent, x.significand), raised);
}

}  // namespace

// Called from the inline conversions, so that its return address lies at the conversion.
void raise_conversion_exceptions(SoftExceptions raised) {
  raise_soft_exceptions(raised, __builtin_return_address(0));
}

double store_double(SoftExtended x) {
  SoftExceptions raised = 0;
  const std::uint64_t bits = narrow_to_double_bits(unpack(x), &raised);
  raise_soft_exceptions(raised, __builtin_return_address(0));
  return std::bit_cast<double>(bits);
}

}  // namespace runtime
