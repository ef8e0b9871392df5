#pragma once
// The constants of the two binary formats the arithmetic reads and writes: the 80-bit
// extended format and the 64-bit double.
#include <cstdint>

namespace softfloat {

// Extended: a sign, a 15-bit biased exponent, then a 64-bit significand whose top bit is
// an explicit integer bit. The sign and the exponent share one 16-bit word.
constexpr std::int32_t EXTENDED_EXPONENT_BIAS = 16383;
// Infinities and NaNs carry this biased exponent; denormals and zero carry 0.
constexpr std::uint16_t EXTENDED_MAX_BIASED_EXPONENT = 0x7FFF;
constexpr std::uint16_t EXTENDED_SIGN_BIT = 0x8000;  // in the sign and exponent word
// Set in every normal value and in an infinity.
constexpr std::uint64_t EXTENDED_INTEGER_BIT = std::uint64_t{1} << 63;
// Set in a quiet NaN, clear in a signaling one.
constexpr std::uint64_t EXTENDED_QUIET_BIT = std::uint64_t{1} << 62;

// Double: a sign bit, an 11-bit biased exponent, then 52 fraction bits with an implicit
// integer bit.
constexpr std::int32_t DOUBLE_EXPONENT_BIAS = 1023;
// Infinities and NaNs carry this biased exponent; denormals and zero carry 0.
constexpr std::int32_t DOUBLE_MAX_BIASED_EXPONENT = 0x7FF;
constexpr int DOUBLE_FRACTION_BITS = 52;
constexpr std::uint64_t DOUBLE_SIGN_BIT = std::uint64_t{1} << 63;
constexpr std::uint64_t DOUBLE_FRACTION_MASK = (std::uint64_t{1} << DOUBLE_FRACTION_BITS) - 1;
constexpr std::uint64_t DOUBLE_EXPONENT_MASK = std::uint64_t{DOUBLE_MAX_BIASED_EXPONENT}
                                               << DOUBLE_FRACTION_BITS;
// Set in a quiet NaN, clear in a signaling one.
constexpr std::uint64_t DOUBLE_QUIET_BIT = std::uint64_t{1} << (DOUBLE_FRACTION_BITS - 1);

}  // namespace softfloat
