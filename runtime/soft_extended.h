#pragma once
// The 80-bit extended format computed in software, bit for bit as the x87 unit computes
// it under the run's control word (64-bit precision, round to nearest with ties to even).
//
// Encodings of operands, as the x87 unit (80387 and later) reads them:
// - exponent 0: zero, or a denormal; a pseudo-denormal (exponent 0, integer bit set) is
//   read as the value it would have with exponent 1. Both raise the denormal exception
//   where the x87 unit does: in arithmetic, comparisons and round_to_integer, but not in
//   the stores to double or to an integer, and not when the same operation divides by
//   zero or takes the square root of a negative value.
// - exponent 1 to 32766 with the integer bit clear (unnormals, pseudo-zeros), and
//   exponent 32767 with the integer bit clear (pseudo-infinities, pseudo-NaNs), are
//   unsupported: an operation on them is invalid and gives the indefinite NaN.
// - exponent 32767 with the integer bit set: infinity (fraction 0), else a NaN, quiet when
//   bit 62 is set. A signaling NaN operand is invalid and comes out quieted.
// Results are always canonical: never a pseudo-denormal, never unsupported.
//
// Exceptions go through raise_soft_exceptions (soft_exceptions.h): invalid operation,
// division by zero and overflow are faults, the others pass silently.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace runtime {

constexpr std::int32_t SOFT_EXPONENT_BIAS = 16383;
constexpr std::uint16_t SOFT_MAX_EXPONENT = 0x7FFF;  // infinities and NaNs
constexpr std::uint64_t SOFT_INTEGER_BIT = std::uint64_t{1} << 63;
constexpr std::uint64_t SOFT_QUIET_BIT = std::uint64_t{1} << 62;

class SoftExtended {
 public:
  // Uninitialised, as a built-in floating-point variable is.
  SoftExtended() = default;
  // Exact.
  SoftExtended(std::int32_t value);  // NOLINT(google-explicit-constructor): as long double
  // Exact; a denormal raises the denormal exception, a signaling NaN comes out quieted
  // with the invalid-operation exception.
  SoftExtended(double value);  // NOLINT(google-explicit-constructor): as long double
  // Rounded to double as store_double rounds.
  explicit operator double() const;

  static constexpr SoftExtended from_bits(bool negative, std::uint16_t biased_exponent,
                                          std::uint64_t significand) {
    SoftExtended x;
    x.significand_ = significand;
    x.sign_exponent_ =
        static_cast<std::uint16_t>((negative ? 0x8000 : 0) | (biased_exponent & SOFT_MAX_EXPONENT));
    return x;
  }

  constexpr bool sign() const { return (sign_exponent_ & 0x8000) != 0; }
  constexpr std::uint16_t biased_exponent() const { return sign_exponent_ & SOFT_MAX_EXPONENT; }
  // All 64 bits, the explicit integer bit (bit 63) included.
  constexpr std::uint64_t significand() const { return significand_; }

  SoftExtended& operator+=(SoftExtended other);
  SoftExtended& operator-=(SoftExtended other);
  SoftExtended& operator*=(SoftExtended other);
  SoftExtended& operator/=(SoftExtended other);

 private:
  // In the order of the 80-bit memory format: significand, then sign and exponent.
  std::uint64_t significand_;
  std::uint16_t sign_exponent_;
};

static_assert(std::is_trivially_copyable_v<SoftExtended>);
static_assert(std::is_standard_layout_v<SoftExtended>);

// The indefinite NaN: the result of an invalid operation on non-NaN operands.
constexpr SoftExtended SOFT_INDEFINITE =
    SoftExtended::from_bits(true, SOFT_MAX_EXPONENT, SOFT_INTEGER_BIT | SOFT_QUIET_BIT);

SoftExtended operator+(SoftExtended a, SoftExtended b);
SoftExtended operator-(SoftExtended a, SoftExtended b);
SoftExtended operator*(SoftExtended a, SoftExtended b);
SoftExtended operator/(SoftExtended a, SoftExtended b);

// The sign flipped or cleared, NaNs included; no exception, whatever the encoding.
constexpr SoftExtended operator-(SoftExtended x) {
  return SoftExtended::from_bits(!x.sign(), x.biased_exponent(), x.significand());
}
constexpr SoftExtended abs(SoftExtended x) {
  return SoftExtended::from_bits(false, x.biased_exponent(), x.significand());
}

// == and != are quiet: only a signaling NaN or an unsupported encoding is invalid.
// <, <=, > and >= are signaling: every NaN is invalid, and the comparison is false.
bool operator==(SoftExtended a, SoftExtended b);
bool operator!=(SoftExtended a, SoftExtended b);
bool operator<(SoftExtended a, SoftExtended b);
bool operator<=(SoftExtended a, SoftExtended b);
bool operator>(SoftExtended a, SoftExtended b);
bool operator>=(SoftExtended a, SoftExtended b);

// The square root; a negative operand other than -0 is invalid.
SoftExtended extended_sqrt(SoftExtended x);

// Rounds to double, nearest even, with the double's denormals and its overflow to
// infinity; NaNs keep the top 52 bits of their fraction.
double store_double(SoftExtended x);

// Rounds to an integral value, nearest even; the sign is kept, also for a zero result.
SoftExtended round_to_integer(SoftExtended x);

// The integer nearest to x, ties to even. A NaN, an infinity or a value that rounds
// outside the int64 range is invalid and gives INT64_MIN, the integer indefinite.
std::int64_t to_int64(SoftExtended x);
// As to_int64, for the range 0 to 2^64 - 1; outside it the result is 2^63.
std::uint64_t to_uint64(SoftExtended x);

// The classes the x87 examine instruction tells apart.
enum class SoftClass : std::uint8_t { unsupported, nan, normal, infinity, zero, denormal };

SoftClass classify(SoftExtended x);

inline bool is_nan(SoftExtended x) { return classify(x) == SoftClass::nan; }
inline bool is_finite(SoftExtended x) {
  const SoftClass c = classify(x);
  return c == SoftClass::normal || c == SoftClass::zero || c == SoftClass::denormal;
}

}  // namespace runtime
