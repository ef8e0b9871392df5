#include "textio/decimal_conversion.h"

#include "runtime/debug_check.h"
#include "textio/powers_of_ten.h"

namespace textio {

using runtime::Extended;

namespace {

// 19728 / 65536 lies just below log10 2, so the estimate is exactly 0 for 0 <= E <= 3,
// that is for 1 <= v < 16, and never reaches 4933 in magnitude.
constexpr std::int32_t LOG10_2_TIMES_65536 = 19728;
constexpr std::uint64_t TEN_TO_18 = 1'000'000'000'000'000'000;

// floor(E * 19728 / 65536) for v's binary exponent E; a denormal counts as E = -16383,
// which its biased exponent of 0 gives unchanged.
std::int32_t decimal_exponent_estimate(Extended v) {
  const std::int32_t binary_exponent =
      runtime::extended_fields(v).biased_exponent - runtime::EXTENDED_EXPONENT_BIAS;
  return (binary_exponent * LOG10_2_TIMES_65536) >> 16;  // the shift floors negatives too
}

// The second rounding: one more in the digit at `position`, carried leftwards past nines.
void round_up_at(DigitString& string, std::int32_t position) {
  for (std::int32_t i = position; i >= 0; --i) {
    if (string.digits[i] != '9') {
      ++string.digits[i];
      return;
    }
    string.digits[i] = '0';
  }
}

}  // namespace

Extended scale_by_pow10(Extended v, std::int32_t n) {
  if (n == 0) return v;
  if (n >= POW10_SCALE_LIMIT) return POWERS_OF_TEN[POW10_INFINITY];
  if (n <= -POW10_SCALE_LIMIT) return Extended(0);
  const std::int32_t m = n < 0 ? -n : n;
  const auto step = [n](Extended x, Extended power) { return n > 0 ? x * power : x / power; };
  // The units step runs even for a = 0: the multiplication by one stays in the sequence.
  v = step(v, POWERS_OF_TEN[POW10_UNITS + m % 32]);
  if (const std::int32_t b = m / 32 % 16; b != 0) v = step(v, POWERS_OF_TEN[POW10_THIRTY_TWOS + b]);
  if (const std::int32_t c = m / 512; c != 0) v = step(v, POWERS_OF_TEN[POW10_FIVE_TWELVES + c]);
  return v;
}

ScaledDecimal normalize_decimal(Extended v) {
  std::int32_t exponent = 0;
  while (v != Extended(0)) {
    const std::int32_t k = decimal_exponent_estimate(v);
    if (k == 0) break;
    exponent += k;
    v = scale_by_pow10(v, -k);
  }
  return {v, exponent};
}

DigitString generate_digits(Extended s, std::int32_t n) {
  RUNTIME_DEBUG_CHECK(!(s < Extended(0)) && s < Extended(16));
  RUNTIME_DEBUG_CHECK(n >= 1 && n <= MAX_DIGIT_POSITION);
  DigitString string{};
  // s < 16 keeps the product below 1.6 * 10^18, well inside the integer rounding's range.
  std::uint64_t t = runtime::round_to_uint64(s * POWERS_OF_TEN[POW10_UNITS + 17]);
  string.digits[0] = '0';
  if (t >= TEN_TO_18) {
    t -= TEN_TO_18;
    string.digits[0] = '1';
  }
  for (std::int32_t i = CONVERSION_DIGITS; i >= 1; --i) {
    string.digits[i] = static_cast<char>('0' + t % 10);
    t /= 10;
  }
  for (std::int32_t i = CONVERSION_DIGITS + 1; i <= n; ++i) string.digits[i] = '0';
  if (n < CONVERSION_DIGITS && string.digits[n + 1] >= '5') round_up_at(string, n);
  return string;
}

}  // namespace textio
