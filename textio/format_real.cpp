// The text of a real: the non-finite words, the fixed form and the exponent form.
#include "runtime/debug_check.h"
#include "runtime/extended.h"
#include "textio/decimal_conversion.h"
#include "textio/fixed_output.h"

namespace textio {

using runtime::Extended;

namespace {

// Beyond 35 the fixed form would need more than 37 integer digits.
constexpr std::int32_t MAX_FIXED_EXPONENT = 35;
// The exponent form's body is its mantissa digits plus sign, point, 'E', exponent sign
// and four exponent digits.
constexpr std::int32_t EXPONENT_FORM_EXTRA = 8;
constexpr std::int32_t MIN_MANTISSA_DIGITS = 2;
constexpr std::int32_t MAX_MANTISSA_DIGITS = 18;

// The longest fixed body: a sign, the carry digit and the 36 digits up to the units of
// 10^35, the point and the decimals. It fills the text exactly, and its last digit is the
// last position a digit string holds.
constexpr std::int32_t MAX_FIXED_INTEGER_DIGITS = MAX_FIXED_EXPONENT + 2;
static_assert(1 + MAX_FIXED_INTEGER_DIGITS + 1 + MAX_DECIMALS <= MAX_REAL_TEXT_LENGTH);
static_assert(MAX_FIXED_EXPONENT + 1 + MAX_DECIMALS <= MAX_DIGIT_POSITION);
static_assert(MAX_MANTISSA_DIGITS + EXPONENT_FORM_EXTRA <= MAX_REAL_TEXT_LENGTH);
static_assert(MAX_MANTISSA_DIGITS <= CONVERSION_DIGITS);
// Padding never goes past the width, which is capped at this.
static_assert(MAX_FIELD_WIDTH <= MAX_REAL_TEXT_LENGTH);

void append(RealText& text, char c) {
  RUNTIME_DEBUG_CHECK(text.length < MAX_REAL_TEXT_LENGTH);
  text.chars[text.length++] = c;
}

// Spaces ahead of a body of `length` characters, to fill `width`. Compared, not
// subtracted: a width near the bottom of its range would overflow.
void append_padding(RealText& text, std::int32_t width, std::int32_t length) {
  for (std::int32_t i = length; i < width; ++i) append(text, ' ');
}

// Digits first ... last of the string.
void append_digits(RealText& text, const DigitString& string, std::int32_t first,
                   std::int32_t last) {
  for (std::int32_t i = first; i <= last; ++i) append(text, string.digits[i]);
}

void append_word(RealText& text, const char* word) {
  while (*word != '\0') append(text, *word++);
}

// The words ignore the decimals; a width at or below the word's length adds no spaces.
RealText non_finite_text(const runtime::ExtendedFields& fields, std::int32_t width) {
  const bool infinity = fields.significand == runtime::EXTENDED_INTEGER_BIT;
  const char* word = !infinity ? "Nan" : fields.sign ? "-Inf" : "+Inf";
  const std::int32_t length = infinity ? 4 : 3;
  RealText text{};
  append_padding(text, width, length);
  append_word(text, word);
  return text;
}

// Mantissa digits from the width, 2 to 18; tested before subtracting, for the same reason
// as the padding.
std::int32_t mantissa_digits(std::int32_t width) {
  if (width < MIN_MANTISSA_DIGITS + EXPONENT_FORM_EXTRA) return MIN_MANTISSA_DIGITS;
  if (width > MAX_MANTISSA_DIGITS + EXPONENT_FORM_EXTRA) return MAX_MANTISSA_DIGITS;
  return width - EXPONENT_FORM_EXTRA;
}

// Exactly four digits: the exponent's magnitude never exceeds 4951.
void append_exponent(RealText& text, std::int32_t exponent) {
  append(text, exponent < 0 ? '-' : '+');
  const std::int32_t magnitude = exponent < 0 ? -exponent : exponent;
  for (std::int32_t divisor = 1000; divisor >= 1; divisor /= 10) {
    append(text, static_cast<char>('0' + magnitude / divisor % 10));
  }
}

// Rounded at position k; with a carry into d0 (s from 10 up, or rounded up to 10) the
// mantissa starts at d0 and its last digit, dk, is cut, not rounded: 15.5 shows 1.5.
RealText exponent_text(const ScaledDecimal& x, bool negative, std::int32_t width) {
  const std::int32_t k = mantissa_digits(width);
  const DigitString string = generate_digits(x.scaled, k);
  const bool carried = string.digits[0] == '1';
  const std::int32_t first = carried ? 0 : 1;
  RealText text{};
  append_padding(text, width, k + EXPONENT_FORM_EXTRA);
  append(text, negative ? '-' : ' ');
  append(text, string.digits[first]);
  append(text, '.');
  append_digits(text, string, first + 1, first + k - 1);
  append(text, 'E');
  append_exponent(text, x.exponent + (carried ? 1 : 0));
  return text;
}

// Requires x.exponent <= 35 and decimals <= 216. Always at least one integer digit; no
// point when decimals is 0.
RealText fixed_text(const ScaledDecimal& x, bool negative, std::int32_t width,
                    std::int32_t decimals) {
  const std::int32_t last = x.exponent + 1 + decimals;
  const DigitString string = generate_digits(x.scaled, last);
  const std::int32_t first = string.digits[0] == '1' ? 0 : 1;
  const std::int32_t units = last - decimals;
  const std::int32_t body_length =
      (negative ? 1 : 0) + (units - first + 1) + (decimals > 0 ? 1 + decimals : 0);
  RealText text{};
  append_padding(text, width, body_length);
  if (negative) append(text, '-');
  append_digits(text, string, first, units);
  if (decimals > 0) {
    append(text, '.');
    append_digits(text, string, units + 1, last);
  }
  return text;
}

}  // namespace

RealText format_real(Extended value, std::int32_t width, std::int32_t decimals) {
  if (width > MAX_FIELD_WIDTH) width = MAX_FIELD_WIDTH;
  // Recognised from the bits, before any arithmetic or comparison touches the value.
  const runtime::ExtendedFields fields = runtime::extended_fields(value);
  // An exponent without its integer bit (an unnormal) is refused as an operand by the unit,
  // as a NaN is: arithmetic on it faults under the run's control word and gives nonsense
  // under masks. It is written as a NaN, by the same rule that makes a pseudo-infinity one.
  const bool unnormal =
      fields.biased_exponent != 0 && (fields.significand & runtime::EXTENDED_INTEGER_BIT) == 0;
  if (fields.biased_exponent == runtime::EXTENDED_MAX_BIASED_EXPONENT || unnormal) {
    return non_finite_text(fields, width);
  }
  const bool negative = fields.sign;  // set for negative zero too
  // The sign bit cleared: exact, and negative zero becomes zero.
  const Extended magnitude =
      runtime::extended_from_fields({false, fields.biased_exponent, fields.significand});
  if (decimals < 0) return exponent_text(normalize_decimal(magnitude), negative, width);

  if (decimals > MAX_DECIMALS) decimals = MAX_DECIMALS;
  // Below 10 the value is converted as it is, unscaled, even when it is far below 1.
  const ScaledDecimal x =
      magnitude < Extended(10) ? ScaledDecimal{magnitude, 0} : normalize_decimal(magnitude);
  if (x.exponent > MAX_FIXED_EXPONENT) return exponent_text(x, negative, width);
  return fixed_text(x, negative, width, decimals);
}

}  // namespace textio
