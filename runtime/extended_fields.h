#pragma once
// The three fields of an 80-bit extended value, the same for every back end.
#include <cstdint>

namespace runtime {

constexpr std::int32_t EXTENDED_EXPONENT_BIAS = 16383;
// Infinities and NaNs carry this biased exponent; denormals and zero carry 0.
constexpr std::uint16_t EXTENDED_MAX_BIASED_EXPONENT = 0x7FFF;
// The explicit integer bit: set in every normal value and in an infinity.
constexpr std::uint64_t EXTENDED_INTEGER_BIT = std::uint64_t{1} << 63;

struct ExtendedFields {
  bool sign;                      // set also for negative zero and a negative NaN
  std::uint16_t biased_exponent;  // 15 bits
  std::uint64_t significand;      // the integer bit, then the 63 fraction bits
};

}  // namespace runtime
