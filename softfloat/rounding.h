#pragma once
// The one rounding step of the software extended arithmetic: an exact (or sticky) wide
// result rounded to nearest, ties to even, into the extended or the double format, with
// gradual underflow and overflow to infinity as the x87 unit gives them with underflow,
// overflow and precision exceptions masked.
#include <cstdint>

#include "softfloat/exception_flags.h"
#include "softfloat/soft_extended.h"
#include "softfloat/wide_integer.h"

namespace softfloat {

// A finite non-zero value: significand * 2^(exponent - bias - 127), with the extended
// bias. The significand need not be normalized; bits below the rounding point that stand
// for a lost non-zero rest are kept as a set lowest bit (sticky).
struct WideValue {
  bool negative;
  std::int32_t exponent;
  Uint128 significand;
};

// Requires v.significand != 0. Adds inexact, underflow and overflow to `raised`.
SoftExtended round_to_extended(WideValue v, ExceptionFlags* raised);

// As round_to_extended, into the bits of a double.
std::uint64_t round_to_double_bits(WideValue v, ExceptionFlags* raised);

// Whether dropping the low `shift` bits of `bits` rounds the rest up (nearest, ties to
// even); sets *inexact when a dropped bit is set. Requires shift >= 1; any larger shift
// is allowed.
bool rounds_up(Uint128 bits, std::int32_t shift, bool* inexact);

// The wide form of a finite operand's value.
constexpr WideValue widen(bool negative, std::int32_t exponent, std::uint64_t significand) {
  return WideValue{negative, exponent, Uint128{significand, 0}};
}

}  // namespace softfloat
