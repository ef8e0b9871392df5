/*
 * Converts 32-bit integers and doubles to the extended format, and extended values back to
 * doubles, by working on their bits. Widening is exact: the exponent is re-biased and the
 * significand gets its leading 1 explicitly in bit 63. Narrowing rounds finite values only and
 * builds the other kinds directly. The helpers gather exceptions in a local set, which the double
 * constructor and store_double raise once the result is computed.
 */
#include <bit>

#include "runtime/soft_extended.h"
#include "runtime/soft_operand.h"
#include "runtime/soft_rounding.h"

namespace runtime {

namespace {

constexpr std::uint64_t DOUBLE_SIGN = std::uint64_t{1} << 63;
constexpr std::uint64_t DOUBLE_FRACTION_MASK = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t DOUBLE_QUIET_BIT = std::uint64_t{1} << 51;
constexpr std::uint64_t DOUBLE_INFINITY = std::uint64_t{0x7FF} << 52;
constexpr std::uint64_t DOUBLE_INDEFINITE = DOUBLE_SIGN | DOUBLE_INFINITY | DOUBLE_QUIET_BIT;
constexpr std::int32_t DOUBLE_BIAS = 1023;
// Moves bit 51 of the double to bit 62, just below the explicit integer bit.
constexpr int FRACTION_SHIFT = 63 - 52;  // from the double's fraction to the extended one

// A double with exponent field 0x7FF: its fraction moves to the top of the extended one.
SoftExtended widen_special(bool negative, std::uint64_t fraction, SoftExceptions* raised) {
  const std::uint64_t significand = SOFT_INTEGER_BIT | (fraction << FRACTION_SHIFT);
  const SoftExtended x = SoftExtended::from_bits(negative, SOFT_MAX_EXPONENT, significand);
  // Infinity and quiet NaNs pass without an exception; only a signaling NaN goes on to raise
  // invalid and be quieted.
  if (fraction == 0 || (fraction & DOUBLE_QUIET_BIT) != 0) return x;
  *raised |= SOFT_INVALID;
  return quieted(x);
}

// A double denormal, fraction != 0: value = fraction * 2^-1074, normalized.
SoftExtended widen_denormal(bool negative, std::uint64_t fraction, SoftExceptions* raised) {
  *raised |= SOFT_DENORMAL;
  // The shift brings the leading 1 to bit 63. For fraction 1 it is 63, giving exponent
  // SOFT_EXPONENT_BIAS - 1074; for the largest fractions it is 12, giving SOFT_EXPONENT_BIAS -
  // 1023.
  const int shift = __builtin_clzll(fraction);
  const auto exponent = static_cast<std::uint16_t>(SOFT_EXPONENT_BIAS + 63 - 1074 - shift);
  return SoftExtended::from_bits(negative, exponent, fraction << shift);
}

SoftExtended widen_double(double value, SoftExceptions* raised) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits & DOUBLE_SIGN) != 0;
  const std::uint64_t fraction = bits & DOUBLE_FRACTION_MASK;
  const auto field = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  if (field == 0x7FF) return widen_special(negative, fraction, raised);
  if (field == 0) {
    // Zero must leave here, since the count of leading zeros in widen_denormal is undefined for 0.
    if (fraction == 0) return soft_zero(negative);
    return widen_denormal(negative, fraction, raised);
  }
  // For 1.0 the field is 1023, so the exponent is SOFT_EXPONENT_BIAS and the significand is the
  // integer bit alone.
  const auto exponent = static_cast<std::uint16_t>(field - DOUBLE_BIAS + SOFT_EXPONENT_BIAS);
  return SoftExtended::from_bits(negative, exponent,
                                 SOFT_INTEGER_BIT | (fraction << FRACTION_SHIFT));
}

std::uint64_t narrow_to_double_bits(const Operand& x, SoftExceptions* raised) {
  const std::uint64_t sign = x.negative ? DOUBLE_SIGN : 0;
  switch (x.kind) {
    case OperandKind::unsupported:
      *raised |= SOFT_INVALID;
      // The operand's sign is ignored: this result always has the sign bit set.
      return DOUBLE_INDEFINITE;
    case OperandKind::signaling_nan:
      *raised |= SOFT_INVALID;
      // Setting the quiet bit also keeps the result a NaN when the payload lies wholly in the 11
      // bits that the shift drops.
      return sign | DOUBLE_INFINITY | DOUBLE_QUIET_BIT |
             ((x.significand >> FRACTION_SHIFT) & DOUBLE_FRACTION_MASK);
    case OperandKind::quiet_nan:  // the top 52 fraction bits, the quiet bit among them
    case OperandKind::infinity:
      // The shift puts the integer bit at bit 52, where the mask removes it, so that it cannot
      // disturb the exponent field.
      return sign | DOUBLE_INFINITY | ((x.significand >> FRACTION_SHIFT) & DOUBLE_FRACTION_MASK);
    case OperandKind::zero:
      return sign;
    case OperandKind::finite:
      break;
  }
  // A store raises no denormal exception: an extended denormal just underflows.
  return round_to_double_bits(widen(x.negative, x.exponent, x.significand), raised);
}

}  // namespace

SoftExtended::SoftExtended(std::int32_t value) {
  const bool negative = value < 0;
  // The magnitude of INT32_MIN is 2^31, which the unsigned negation gives exactly.
  const std::uint32_t magnitude =
      negative ? 0U - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  if (magnitude == 0) {
    *this = soft_zero(false);
    return;
  }
  // The magnitude is widened to 64 bits before the count. For -3 the shift is 62, the exponent
  // SOFT_EXPONENT_BIAS + 1, and the significand has bits 63 and 62 set.
  const int shift = __builtin_clzll(magnitude);
  *this = from_bits(negative, static_cast<std::uint16_t>(SOFT_EXPONENT_BIAS + 63 - shift),
                    std::uint64_t{magnitude} << shift);
}

SoftExtended::SoftExtended(double value) {
  SoftExceptions raised = 0;
  *this = widen_double(value, &raised);
  raise_soft_exceptions(raised);
}

double store_double(SoftExtended x) {
  SoftExceptions raised = 0;
  const std::uint64_t bits = narrow_to_double_bits(unpack(x), &raised);
  raise_soft_exceptions(raised);
  return std::bit_cast<double>(bits);
}

SoftExtended::operator double() const { return store_double(*this); }

}  // namespace runtime
