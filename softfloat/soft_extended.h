#pragma once
// The 80-bit extended format computed in software, bit for bit as the x87 unit computes
// it with 64-bit precision and rounding to nearest, ties to even.
//
// Encodings of operands, as the x87 unit (80387 and later) reads them:
// - exponent 0: zero, or a denormal; a pseudo-denormal (exponent 0, integer bit set) is
//   read as the value it would have with exponent 1. Both raise the denormal exception
//   where the x87 unit does: in arithmetic and comparisons, but not in the stores to
//   double or to an integer, and not when the same operation divides by zero or takes
//   the square root of a negative value.
// - exponent 1 to 32766 with the integer bit clear (unnormals, pseudo-zeros), and
//   exponent 32767 with the integer bit clear (pseudo-infinities, pseudo-NaNs), are
//   unsupported: an operation on them is invalid and gives the indefinite NaN.
// - exponent 32767 with the integer bit set: infinity (fraction 0), else a NaN, quiet when
//   bit 62 is set. A signaling NaN operand is invalid and comes out quieted.
// Results are always canonical: never a pseudo-denormal, never unsupported.
//
// Every operation raises its exception flags through raise_flags (exception_flags.h),
// with the x87 unit's results for masked exceptions; what a flag means is for the user
// of the library to decide.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "softfloat/exception_flags.h"
#include "softfloat/float_formats.h"

namespace softfloat {

class SoftExtended {
 public:
  // Uninitialised, as a built-in floating-point variable is.
  SoftExtended() = default;
  // Exact; usable in constant tables.
  constexpr SoftExtended(std::int32_t value)  // NOLINT(google-explicit-constructor): as long double
      : SoftExtended(from_int32(value)) {}
  // Exact; a denormal raises the denormal exception, a signaling NaN comes out quieted
  // with the invalid-operation exception. Usable in constant tables, where no exception
  // is raised.
  constexpr SoftExtended(double value)  // NOLINT(google-explicit-constructor): as long double
      : SoftExtended(from_double(value)) {}
  // Rounded to double as store_double rounds.
  explicit operator double() const;
  static constexpr SoftExtended from_bits(bool negative, std::uint16_t biased_exponent,
                                          std::uint64_t significand) {
    SoftExtended x;
    x.significand_ = significand;
    x.sign_exponent_ = static_cast<std::uint16_t>((negative ? EXTENDED_SIGN_BIT : 0) |
                                                  (biased_exponent & EXTENDED_MAX_BIASED_EXPONENT));
    return x;
  }

  constexpr bool sign() const { return (sign_exponent_ & EXTENDED_SIGN_BIT) != 0; }
  constexpr std::uint16_t biased_exponent() const {
    return sign_exponent_ & EXTENDED_MAX_BIASED_EXPONENT;
  }
  // All 64 bits, the explicit integer bit (bit 63) included.
  constexpr std::uint64_t significand() const { return significand_; }

  SoftExtended& operator+=(SoftExtended other);
  SoftExtended& operator-=(SoftExtended other);
  SoftExtended& operator*=(SoftExtended other);
  SoftExtended& operator/=(SoftExtended other);

 private:
  static constexpr SoftExtended from_int32(std::int32_t value);
  static constexpr SoftExtended from_double(double value);
  // A double denormal, infinity or NaN; adds its flags to `raised`.
  static constexpr SoftExtended from_unusual_double(bool negative, std::int32_t field,
                                                    std::uint64_t fraction, ExceptionFlags* raised);

  // In the order of the 80-bit memory format: significand, then sign and exponent.
  std::uint64_t significand_;
  std::uint16_t sign_exponent_;
};

static_assert(std::is_trivially_copyable_v<SoftExtended>);
static_assert(std::is_standard_layout_v<SoftExtended>);

// Raises the flags of an inline conversion, located at the point of the conversion.
void raise_conversion_flags(ExceptionFlags raised);

constexpr SoftExtended SoftExtended::from_int32(std::int32_t value) {
  const bool negative = value < 0;
  // The magnitude of INT32_MIN is 2^31, which the unsigned negation gives exactly.
  const std::uint32_t magnitude =
      negative ? 0U - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  if (magnitude == 0) return from_bits(false, 0, 0);
  const int shift = std::countl_zero(std::uint64_t{magnitude});
  return from_bits(negative, static_cast<std::uint16_t>(EXTENDED_EXPONENT_BIAS + 63 - shift),
                   std::uint64_t{magnitude} << shift);
}

// From the double's fraction to the extended one.
constexpr int DOUBLE_TO_EXTENDED_SHIFT = 63 - DOUBLE_FRACTION_BITS;

constexpr SoftExtended SoftExtended::from_unusual_double(bool negative, std::int32_t field,
                                                         std::uint64_t fraction,
                                                         ExceptionFlags* raised) {
  if (field == 0) {  // a denormal: fraction * 2^-1074, normalized
    *raised |= FLAG_DENORMAL;
    const int shift = std::countl_zero(fraction);
    return from_bits(negative,
                     static_cast<std::uint16_t>(EXTENDED_EXPONENT_BIAS + 63 - 1074 - shift),
                     fraction << shift);
  }
  // The fraction of an infinity or NaN moves to the top of the extended one.
  const std::uint64_t significand = EXTENDED_INTEGER_BIT | (fraction << DOUBLE_TO_EXTENDED_SHIFT);
  if (fraction == 0 || (fraction & DOUBLE_QUIET_BIT) != 0) {
    return from_bits(negative, EXTENDED_MAX_BIASED_EXPONENT, significand);
  }
  *raised |= FLAG_INVALID;
  return from_bits(negative, EXTENDED_MAX_BIASED_EXPONENT, significand | EXTENDED_QUIET_BIT);
}

[[gnu::always_inline]] constexpr SoftExtended SoftExtended::from_double(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits & DOUBLE_SIGN_BIT) != 0;
  const std::uint64_t fraction = bits & DOUBLE_FRACTION_MASK;
  const auto field =
      static_cast<std::int32_t>((bits & DOUBLE_EXPONENT_MASK) >> DOUBLE_FRACTION_BITS);
  if (field != 0 && field != DOUBLE_MAX_BIASED_EXPONENT) {
    return from_bits(
        negative, static_cast<std::uint16_t>(field - DOUBLE_EXPONENT_BIAS + EXTENDED_EXPONENT_BIAS),
        EXTENDED_INTEGER_BIT | (fraction << DOUBLE_TO_EXTENDED_SHIFT));
  }
  if (field == 0 && fraction == 0) return from_bits(negative, 0, 0);
  ExceptionFlags raised = 0;
  const SoftExtended x = from_unusual_double(negative, field, fraction, &raised);
  if (raised != 0 && !std::is_constant_evaluated()) raise_conversion_flags(raised);
  return x;
}

// The indefinite NaN: the result of an invalid operation on non-NaN operands.
constexpr SoftExtended INDEFINITE = SoftExtended::from_bits(
    true, EXTENDED_MAX_BIASED_EXPONENT, EXTENDED_INTEGER_BIT | EXTENDED_QUIET_BIT);

SoftExtended operator+(SoftExtended a, SoftExtended b);
SoftExtended operator-(SoftExtended a, SoftExtended b);
SoftExtended operator*(SoftExtended a, SoftExtended b);
SoftExtended operator/(SoftExtended a, SoftExtended b);

// The sign flipped, NaNs included; no exception, whatever the encoding.
constexpr SoftExtended operator-(SoftExtended x) {
  return SoftExtended::from_bits(!x.sign(), x.biased_exponent(), x.significand());
}

enum class SoftOrder : std::uint8_t { less, equal, greater, unordered };

// The order of a and b. The quiet comparison is invalid only for a signaling NaN or an
// unsupported encoding, the signaling one for every NaN as well; a denormal operand
// raises the denormal exception.
SoftOrder compare_quiet(SoftExtended a, SoftExtended b);
SoftOrder compare_signaling(SoftExtended a, SoftExtended b);

namespace soft_order {

// Zeros and normal values, which compare without any exception, inline.
constexpr bool is_plain(SoftExtended x) {
  if (x.biased_exponent() == 0) return x.significand() == 0;
  return x.biased_exponent() != EXTENDED_MAX_BIASED_EXPONENT &&
         (x.significand() & EXTENDED_INTEGER_BIT) != 0;
}

// Requires both plain. A normal value's magnitude orders as its exponent, then its
// significand; zeros are equal whatever their signs.
constexpr SoftOrder plain_order(SoftExtended a, SoftExtended b) {
  const bool a_negative = a.sign() && a.biased_exponent() != 0;
  const bool b_negative = b.sign() && b.biased_exponent() != 0;
  if (a_negative != b_negative) return a_negative ? SoftOrder::less : SoftOrder::greater;
  if (a.biased_exponent() == b.biased_exponent() && a.significand() == b.significand()) {
    return SoftOrder::equal;
  }
  const bool smaller = a.biased_exponent() != b.biased_exponent()
                           ? a.biased_exponent() < b.biased_exponent()
                           : a.significand() < b.significand();
  return smaller != a_negative ? SoftOrder::less : SoftOrder::greater;
}

[[gnu::always_inline]] inline SoftOrder quiet(SoftExtended a, SoftExtended b) {
  return is_plain(a) && is_plain(b) ? plain_order(a, b) : compare_quiet(a, b);
}
[[gnu::always_inline]] inline SoftOrder signaling(SoftExtended a, SoftExtended b) {
  return is_plain(a) && is_plain(b) ? plain_order(a, b) : compare_signaling(a, b);
}

}  // namespace soft_order

// == and != are quiet, <, <=, > and >= signaling; against a NaN every one is false but !=.
[[gnu::always_inline]] inline bool operator==(SoftExtended a, SoftExtended b) {
  return soft_order::quiet(a, b) == SoftOrder::equal;
}
[[gnu::always_inline]] inline bool operator!=(SoftExtended a, SoftExtended b) {
  return soft_order::quiet(a, b) != SoftOrder::equal;
}
[[gnu::always_inline]] inline bool operator<(SoftExtended a, SoftExtended b) {
  return soft_order::signaling(a, b) == SoftOrder::less;
}
[[gnu::always_inline]] inline bool operator<=(SoftExtended a, SoftExtended b) {
  const SoftOrder order = soft_order::signaling(a, b);
  return order == SoftOrder::less || order == SoftOrder::equal;
}
[[gnu::always_inline]] inline bool operator>(SoftExtended a, SoftExtended b) {
  return soft_order::signaling(a, b) == SoftOrder::greater;
}
[[gnu::always_inline]] inline bool operator>=(SoftExtended a, SoftExtended b) {
  const SoftOrder order = soft_order::signaling(a, b);
  return order == SoftOrder::greater || order == SoftOrder::equal;
}

// The square root; a negative operand other than -0 is invalid.
SoftExtended extended_sqrt(SoftExtended x);

// Rounds to double, nearest even, with the double's denormals and its overflow to
// infinity; NaNs keep the top 52 bits of their fraction.
double store_double(SoftExtended x);

// Always inlined, also in unoptimised builds, so that an operation's fault shows at the
// point of the program that asks for it.
[[gnu::always_inline]] inline SoftExtended::operator double() const { return store_double(*this); }
[[gnu::always_inline]] inline SoftExtended& SoftExtended::operator+=(SoftExtended other) {
  return *this = *this + other;
}
[[gnu::always_inline]] inline SoftExtended& SoftExtended::operator-=(SoftExtended other) {
  return *this = *this - other;
}
[[gnu::always_inline]] inline SoftExtended& SoftExtended::operator*=(SoftExtended other) {
  return *this = *this * other;
}
[[gnu::always_inline]] inline SoftExtended& SoftExtended::operator/=(SoftExtended other) {
  return *this = *this / other;
}

// The integer nearest to x, ties to even, for the range 0 to 2^64 - 1. A NaN, an
// infinity or a value that rounds outside the range is invalid and gives 2^63, the
// integer indefinite. Like the x87 integer store, it raises no denormal exception.
std::uint64_t to_uint64(SoftExtended x);

}  // namespace softfloat
