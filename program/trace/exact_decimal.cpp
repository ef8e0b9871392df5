#include "program/trace/exact_decimal.h"

#include <cstring>

namespace trace {

namespace {

// An unsigned integer of up to MAX_DIGITS decimal digits in limbs of nine digits, least
// significant first. significand * 5^16445, the largest that a finite value needs, has
// 11,531 digits.
constexpr int MAX_DIGITS = 11'600;
constexpr int LIMB_DIGITS = 9;
constexpr std::uint32_t LIMB_BASE = 1'000'000'000;
constexpr int MAX_LIMBS = MAX_DIGITS / LIMB_DIGITS + 1;

struct Decimal {
  std::uint32_t limbs[MAX_LIMBS];
  int count;
};

// Requires factor < 2^32: a limb times the factor, plus the carry, fits in 64 bits.
void multiply(Decimal& n, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (int i = 0; i < n.count; ++i) {
    const std::uint64_t product = std::uint64_t{n.limbs[i]} * factor + carry;
    n.limbs[i] = static_cast<std::uint32_t>(product % LIMB_BASE);
    carry = product / LIMB_BASE;
  }
  for (; carry != 0; carry /= LIMB_BASE)
    n.limbs[n.count++] = static_cast<std::uint32_t>(carry % LIMB_BASE);
}

// n * base^power, multiplying by base^chunk at a time, chunk being the largest power of
// `base` below 2^32.
void multiply_by_power(Decimal& n, std::uint32_t base, int chunk, int power) {
  std::uint32_t chunk_factor = 1;
  for (int i = 0; i < chunk; ++i) chunk_factor *= base;
  for (; power >= chunk; power -= chunk) multiply(n, chunk_factor);
  std::uint32_t rest = 1;
  for (int i = 0; i < power; ++i) rest *= base;
  multiply(n, rest);
}

// The digits of n, most significant first and without leading zeros; their count.
int digits_of(const Decimal& n, char* digits) {
  int length = 0;
  for (int i = n.count - 1; i >= 0; --i) {
    char limb[LIMB_DIGITS];
    std::uint32_t value = n.limbs[i];
    for (int j = LIMB_DIGITS - 1; j >= 0; --j, value /= 10)
      limb[j] = static_cast<char>('0' + value % 10);
    for (const char digit : limb) {
      if (length > 0 || digit != '0') digits[length++] = digit;
    }
  }
  return length;
}

// Rounds digits[0 .. length) to `precision` digits, to nearest with ties to even; a carry
// out of the first digit gives "1" and raises the exponent.
void round_to_precision(char* digits, int length, int precision, int* exponent) {
  if (length <= precision) {
    std::memset(digits + length, '0', static_cast<std::size_t>(precision - length));
    return;
  }
  const char next = digits[precision];
  bool beyond = false;
  for (int i = precision + 1; i < length; ++i) beyond = beyond || digits[i] != '0';
  const bool odd = (digits[precision - 1] - '0') % 2 == 1;
  if (next < '5' || (next == '5' && !beyond && !odd)) return;
  int i = precision - 1;
  for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
  if (i >= 0) {
    ++digits[i];
  } else {
    digits[0] = '1';
    ++*exponent;
  }
}

// Drops trailing zeros after the point, and the point if nothing follows it.
char* trim_fraction(char* text, char* end) {
  if (std::memchr(text, '.', static_cast<std::size_t>(end - text)) == nullptr) return end;
  while (end[-1] == '0') --end;
  if (end[-1] == '.') --end;
  return end;
}

}  // namespace

void format_general(const runtime::ExtendedFields& fields, int precision, char* text) {
  char* out = text;
  if (fields.sign) *out++ = '-';
  if (fields.significand == 0) {
    std::strcpy(out, "0");
    return;
  }
  // The value is significand * 2^binary_exponent, or significand * 5^-b / 10^-b below 1.
  const int binary_exponent = (fields.biased_exponent == 0 ? 1 : fields.biased_exponent) -
                              runtime::EXTENDED_EXPONENT_BIAS - 63;
  static Decimal n;
  n.count = 0;
  for (std::uint64_t s = fields.significand; s != 0; s /= LIMB_BASE)
    n.limbs[n.count++] = static_cast<std::uint32_t>(s % LIMB_BASE);
  if (binary_exponent >= 0) {
    multiply_by_power(n, 2, 31, binary_exponent);
  } else {
    multiply_by_power(n, 5, 13, -binary_exponent);
  }
  static char digits[MAX_DIGITS + MAX_GENERAL_PRECISION];
  const int length = digits_of(n, digits);
  int exponent = length - 1 + (binary_exponent < 0 ? binary_exponent : 0);
  round_to_precision(digits, length, precision, &exponent);

  if (exponent >= -4 && exponent < precision) {
    if (exponent < 0) {
      *out++ = '0';
      *out++ = '.';
      for (int i = -1; i > exponent; --i) *out++ = '0';
      std::memcpy(out, digits, static_cast<std::size_t>(precision));
      out += precision;
    } else {
      std::memcpy(out, digits, static_cast<std::size_t>(exponent + 1));
      out += exponent + 1;
      *out++ = '.';
      std::memcpy(out, digits + exponent + 1, static_cast<std::size_t>(precision - exponent - 1));
      out += precision - exponent - 1;
    }
    *trim_fraction(text, out) = '\0';
    return;
  }
  *out++ = digits[0];
  *out++ = '.';
  std::memcpy(out, digits + 1, static_cast<std::size_t>(precision - 1));
  out = trim_fraction(text, out + precision - 1);
  *out++ = 'e';
  *out++ = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;
  char exponent_digits[8];
  int count = 0;
  for (int m = magnitude; m != 0 || count < 2; m /= 10)
    exponent_digits[count++] = static_cast<char>('0' + m % 10);
  while (count > 0) *out++ = exponent_digits[--count];
  *out = '\0';
}

}  // namespace trace
