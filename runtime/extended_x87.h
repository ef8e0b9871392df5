#pragma once
// The x87 back end of the extended arithmetic: the unit's own 80-bit long double.
#include <bit>
#include <cstdint>
#include <limits>

#include "runtime/extended_fields.h"

namespace runtime {

static_assert(std::numeric_limits<long double>::digits == 64,
              "the x87 back end needs long double in the 80-bit extended format");

using Extended = long double;

namespace x87 {
// The memory image of a long double: the significand, then sign and exponent in one
// 16-bit word, then padding up to the type's size. Packed, since the Windows ABI aligns
// the 64-bit significand to 8 bytes and would pad the image past a 12-byte long double.
struct [[gnu::packed]] Image {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  unsigned char padding[sizeof(long double) - 10];
};
static_assert(sizeof(Image) == sizeof(long double));
}  // namespace x87

// The fields of x, exactly as stored; any value, NaNs included.
inline ExtendedFields extended_fields(Extended x) {
  const auto image = std::bit_cast<x87::Image>(x);
  return {(image.sign_exponent & EXTENDED_SIGN_BIT) != 0,
          static_cast<std::uint16_t>(image.sign_exponent & EXTENDED_MAX_BIASED_EXPONENT),
          image.significand};
}

// The value with exactly these fields; usable in constant tables.
constexpr Extended extended_from_fields(ExtendedFields fields) {
  const auto sign = static_cast<std::uint16_t>(fields.sign ? EXTENDED_SIGN_BIT : 0);
  return std::bit_cast<Extended>(x87::Image{
      fields.significand, static_cast<std::uint16_t>(sign | fields.biased_exponent), {}});
}

// x rounded to the nearest integer, ties to even. Requires 0 <= x < 2^63. The unit rounds
// by the control word, whose rounding field every run keeps at nearest.
inline std::uint64_t round_to_uint64(Extended x) {
  std::int64_t result;
  asm("fistpll %0" : "=m"(result) : "t"(x) : "st");
  return static_cast<std::uint64_t>(result);
}

// The x87 square root itself: no library wrapper that tests the sign or sets errno. Under
// the run's control word a negative operand raises the invalid-operation fault at the
// next waiting instruction, which is the store of the result. Always inlined, also in
// unoptimised builds, so that the fault shows where the square root is taken.
[[gnu::always_inline]] inline Extended extended_sqrt(Extended x) {
  asm volatile("fsqrt" : "+t"(x));
  return x;
}

// Rounds an extended value to double: the store of a named result. The volatile store
// keeps the compiler from carrying the value on in extended precision: on 32-bit x86,
// where double arithmetic is the x87 unit's as well, a conversion alone may leave the
// value in its 80-bit register, and a double returned in st(0) is only as rounded as the
// value loaded there. Read back from memory, the result is the double itself.
[[gnu::always_inline]] inline double store_double(Extended x) {
  volatile double stored = static_cast<double>(x);
  return stored;
}

// The unit's faults arrive as processor faults, which the fault handler takes: there is
// nothing to start.
inline void start_extended_arithmetic() {}

}  // namespace runtime
