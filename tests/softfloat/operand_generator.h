#pragma once
// Random operands for the differential test of the software extended arithmetic. Plain
// random bits would almost never meet the cases where an implementation goes wrong, so
// the mixture puts extra weight on them: exact rounding ties, results at the edges of
// the exponent range, denormals and pseudo-denormals, zeros, infinities, NaNs with
// colliding payloads, and the unsupported encodings.
#include <cstdint>
#include <random>
#include <utility>

#include "softfloat/soft_extended.h"

namespace x87 {

using softfloat::SoftExtended;
using OperandPair = std::pair<SoftExtended, SoftExtended>;

class OperandGenerator {
 public:
  explicit OperandGenerator(std::uint64_t seed) : random_(seed) {}

  SoftExtended any();            // one operand of any class, encodings of every kind
  OperandPair for_addition();    // also exponents close together, cancellation, ties
  OperandPair for_product();     // also products at the overflow and underflow edges
  OperandPair for_quotient();    // also quotients at the edges and close to 1
  OperandPair for_comparison();  // also equal values, one-bit neighbours, zeros
  SoftExtended for_sqrt();       // also exact squares and their neighbours
  SoftExtended for_double();     // around the double's denormal and overflow edges
  SoftExtended for_integer();    // magnitudes near 1 up to 2^64, ties at the point
  std::uint64_t double_bits();   // doubles of every class
  std::int32_t int32();

 private:
  std::uint64_t bits() { return random_(); }
  std::uint32_t below(std::uint32_t n) { return static_cast<std::uint32_t>(bits() % n); }
  std::int32_t between(std::int32_t low, std::int32_t high);  // inclusive
  bool chance(std::uint32_t percent) { return below(100) < percent; }

  std::uint64_t fraction_pattern();  // 64 bits, of a shape that makes rounding hard
  std::uint64_t normal_significand() {
    return fraction_pattern() | softfloat::EXTENDED_INTEGER_BIT;
  }
  std::uint16_t normal_exponent();
  // The biased exponent a product or quotient is steered to: mostly near the bias, else
  // near overflow, at the edge of the denormals or deep among them.
  std::int32_t result_exponent();
  SoftExtended normal(std::int32_t biased_exponent);
  SoftExtended special();  // zero, infinity, NaN or unsupported
  SoftExtended nan();
  SoftExtended sign_flipped_at_random(SoftExtended x);
  // A normal operand whose exponent is `wanted`, kept inside the normal range.
  SoftExtended with_exponent(SoftExtended x, std::int32_t wanted);

  std::mt19937_64 random_;
};

}  // namespace x87
