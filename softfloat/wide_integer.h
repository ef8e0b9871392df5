#pragma once
// The 128-bit unsigned integer that the software extended arithmetic computes its exact
// and sticky intermediate results in, built from two 64-bit halves, so that every
// processor with 64-bit integers (natively or through its compiler's helpers) computes the
// same bits. Only what the operations need: products of two significands, sums and
// differences, shifts, the ordering, and the quotient and square-root of a wide value
// whose result fits in 64 bits. Schoolbook arithmetic throughout; a product or a division
// digit never needs more than 64 bits.
#include <bit>
#include <compare>
#include <cstdint>

namespace softfloat {

struct Uint128 {
  std::uint64_t high;
  std::uint64_t low;

  // The halves compare in order, high first: the ordering of the 128-bit values.
  friend constexpr auto operator<=>(const Uint128&, const Uint128&) = default;
};

constexpr std::uint64_t LOW_WORD_MASK = 0xFFFF'FFFF;  // the low 32 bits of a half
constexpr std::uint64_t WORD_BASE = std::uint64_t{1} << 32;

// Requires count < 64.
constexpr std::uint64_t low_mask(int count) { return (std::uint64_t{1} << count) - 1; }

// Exact for any operands.
constexpr std::uint64_t multiply_32x32(std::uint32_t a, std::uint32_t b) {
  return std::uint64_t{a} * b;
}

// Exact for any operands: four 32-bit products, summed in columns.
constexpr Uint128 multiply_64x64(std::uint64_t a, std::uint64_t b) {
  const auto a_low = static_cast<std::uint32_t>(a);
  const auto a_high = static_cast<std::uint32_t>(a >> 32);
  const auto b_low = static_cast<std::uint32_t>(b);
  const auto b_high = static_cast<std::uint32_t>(b >> 32);
  const std::uint64_t low_low = multiply_32x32(a_low, b_low);
  const std::uint64_t low_high = multiply_32x32(a_low, b_high);
  const std::uint64_t high_low = multiply_32x32(a_high, b_low);
  const std::uint64_t high_high = multiply_32x32(a_high, b_high);
  // The column of bits 32 to 63: three terms below 2^32, whose sum keeps its carry.
  const std::uint64_t middle =
      (low_low >> 32) + (low_high & LOW_WORD_MASK) + (high_low & LOW_WORD_MASK);
  return Uint128{high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32),
                 (middle << 32) | (low_low & LOW_WORD_MASK)};
}

// Requires a + b < 2^128.
constexpr Uint128 add(Uint128 a, Uint128 b) {
  const std::uint64_t low = a.low + b.low;
  return Uint128{a.high + b.high + (low < a.low ? 1 : 0), low};
}

// Requires a >= b.
constexpr Uint128 subtract(Uint128 a, Uint128 b) {
  return Uint128{a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

// Requires 0 <= shift < 128; the bits moved past bit 127 are lost.
constexpr Uint128 shift_left(Uint128 x, int shift) {
  if (shift == 0) return x;
  if (shift >= 64) return Uint128{x.low << (shift - 64), 0};
  return Uint128{(x.high << shift) | (x.low >> (64 - shift)), x.low << shift};
}

// Requires 0 <= shift < 128.
constexpr Uint128 shift_right(Uint128 x, int shift) {
  if (shift == 0) return x;
  if (shift >= 64) return Uint128{0, x.high >> (shift - 64)};
  return Uint128{x.high >> shift, (x.low >> shift) | (x.high << (64 - shift))};
}

// x modulo 2^count. Requires 0 <= count <= 128.
constexpr Uint128 low_bits(Uint128 x, int count) {
  if (count >= 128) return x;
  if (count >= 64) return Uint128{x.high & low_mask(count - 64), x.low};
  return Uint128{0, x.low & low_mask(count)};
}

// Any shift >= 0: x shifted right, with bit 0 set when a set bit was shifted out (sticky).
constexpr Uint128 shift_right_jam(Uint128 x, int shift) {
  const bool lost = low_bits(x, shift < 128 ? shift : 128) != Uint128{0, 0};
  Uint128 kept = shift < 128 ? shift_right(x, shift) : Uint128{0, 0};
  kept.low |= lost ? 1 : 0;
  return kept;
}

// 128 for zero.
constexpr int leading_zeros(Uint128 x) {
  return x.high != 0 ? std::countl_zero(x.high) : 64 + std::countl_zero(x.low);
}

struct WordQuotient {
  std::uint64_t digit;  // below 2^32
  std::uint64_t remainder;
};

// One schoolbook step in base 2^32: (rest * 2^32 + next) / divisor. Requires
// divisor >= 2^63, rest < divisor and next < 2^32, so that the digit is below 2^32.
constexpr WordQuotient divide_step(std::uint64_t rest, std::uint64_t next, std::uint64_t divisor) {
  const std::uint64_t top = divisor >> 32;  // at least 2^31
  const std::uint64_t bottom = divisor & LOW_WORD_MASK;
  // The trial digit from the divisor's top word is never too small, and at most two too
  // large once it is held below the base.
  std::uint64_t digit = rest / top;
  std::uint64_t partial = rest % top;  // rest - digit * top
  if (digit >= WORD_BASE) {
    digit = WORD_BASE - 1;
    partial = rest - digit * top;
  }
  // digit * divisor exceeds the dividend exactly when digit * bottom exceeds
  // partial * 2^32 + next; from partial >= 2^32 on, it cannot.
  while (partial < WORD_BASE && digit * bottom > ((partial << 32) | next)) {
    --digit;
    partial += top;
  }
  // The true remainder is below the divisor, so arithmetic modulo 2^64 gives it exactly.
  return WordQuotient{digit, ((rest << 32) | next) - digit * divisor};
}

struct WideQuotient {
  std::uint64_t quotient;
  std::uint64_t remainder;  // below the divisor
};

// Requires divisor >= 2^63 and numerator.high < divisor, so that the quotient fits in
// 64 bits. Two steps of schoolbook division, one 32-bit quotient digit each.
constexpr WideQuotient divide_128_by_64(Uint128 numerator, std::uint64_t divisor) {
  const WordQuotient upper = divide_step(numerator.high, numerator.low >> 32, divisor);
  const WordQuotient lower = divide_step(upper.remainder, numerator.low & LOW_WORD_MASK, divisor);
  return WideQuotient{(upper.digit << 32) | lower.digit, lower.remainder};
}

struct IntegerRoot {
  std::uint64_t root;  // floor(sqrt(radicand))
  Uint128 rest;        // radicand - root^2, at most 2 * root
};

// Requires radicand >= 2^126, so that the root has 64 bits. One root bit per pair of
// radicand bits, from the top: the root so far r takes the bit when the rest, with the
// pair brought down, holds (2r + 1)^2 - (2r)^2 = 4r + 1.
constexpr IntegerRoot integer_sqrt(Uint128 radicand) {
  std::uint64_t root = 0;
  Uint128 rest{0, 0};
  for (int pair = 63; pair >= 0; --pair) {
    const std::uint64_t half = pair >= 32 ? radicand.high : radicand.low;
    rest = shift_left(rest, 2);
    rest.low |= (half >> (2 * (pair % 32))) & 3;
    const Uint128 trial{root >> 62, (root << 2) | 1};
    root <<= 1;
    if (rest >= trial) {
      rest = subtract(rest, trial);
      root |= 1;
    }
  }
  return IntegerRoot{root, rest};
}

}  // namespace softfloat
