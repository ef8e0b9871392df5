#pragma once
// Operands of the software extended arithmetic taken apart for computing, and the
// answers that operands decide alone (unsupported encodings, NaNs).
#include <cstdint>

#include "softfloat/exception_flags.h"
#include "softfloat/soft_extended.h"

namespace softfloat {

enum class OperandKind : std::uint8_t {
  zero,
  finite,
  infinity,
  quiet_nan,
  signaling_nan,
  unsupported,
};

struct Operand {
  OperandKind kind;
  bool negative;
  bool denormal;  // encoded as a denormal or pseudo-denormal
  // finite only: the value is significand * 2^(exponent - bias - 63), with the integer
  // bit set; a denormal is normalized, so its exponent may lie below 1.
  std::int32_t exponent;
  std::uint64_t significand;
};

Operand unpack(SoftExtended x);

constexpr bool is_nan_kind(OperandKind k) {
  return k == OperandKind::quiet_nan || k == OperandKind::signaling_nan;
}

constexpr SoftExtended signed_zero(bool negative) {
  return SoftExtended::from_bits(negative, 0, 0);
}

constexpr SoftExtended signed_infinity(bool negative) {
  return SoftExtended::from_bits(negative, EXTENDED_MAX_BIASED_EXPONENT, EXTENDED_INTEGER_BIT);
}

// The encoding of a NaN with the quiet bit set.
constexpr SoftExtended quieted(SoftExtended nan) {
  return SoftExtended::from_bits(nan.sign(), nan.biased_exponent(),
                                 nan.significand() | EXTENDED_QUIET_BIT);
}

// The result of a binary operation when an operand is unsupported (the indefinite NaN)
// or a NaN (the NaN the x87 unit chooses, quieted); adds the invalid exception where due.
// Returns false, and leaves `result` alone, when neither operand is such.
bool decide_by_nan_operands(SoftExtended a, const Operand& x, SoftExtended b, const Operand& y,
                            SoftExtended* result, ExceptionFlags* raised);

// The denormal exception for operands that are denormals.
constexpr ExceptionFlags denormal_flags(const Operand& x, const Operand& y) {
  return (x.denormal || y.denormal) ? FLAG_DENORMAL : 0;
}

// One binary operation: the operands taken apart; the result that NaN and unsupported
// operands decide alone, or else compute(x, y, &raised) for the others; then the flags
// raised, located at `operation`.
template <typename Compute>
[[gnu::always_inline]] inline SoftExtended binary_operation(SoftExtended a, SoftExtended b,
                                                            const void* operation,
                                                            Compute compute) {
  ExceptionFlags raised = 0;
  const Operand x = unpack(a);
  const Operand y = unpack(b);
  SoftExtended result;
  if (!decide_by_nan_operands(a, x, b, y, &result, &raised)) result = compute(x, y, &raised);
  raise_flags(raised, operation);
  return result;
}

}  // namespace softfloat
