#include "program/trace/trace_lines.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

namespace trace {

namespace {

// The C library's long double holds every extended value exactly: the x87 format itself,
// or a wider one.
static_assert(std::numeric_limits<long double>::digits >= 64);
static_assert(std::numeric_limits<long double>::max_exponent >= 16384);

long double host_value(const runtime::ExtendedFields& fields) {
  const std::int32_t exponent = (fields.biased_exponent == 0 ? 1 : fields.biased_exponent) -
                                runtime::EXTENDED_EXPONENT_BIAS - 63;
  const long double magnitude = std::ldexp(static_cast<long double>(fields.significand), exponent);
  return fields.sign ? -magnitude : magnitude;
}

void print_byte(std::uint8_t byte) {
  switch (byte) {
    case '"': std::fputs("\\\"", stdout); return;
    case '\\': std::fputs("\\\\", stdout); return;
    case '\r': std::fputs("\\r", stdout); return;
    case '\n': std::fputs("\\n", stdout); return;
    case '\t': std::fputs("\\t", stdout); return;
    default: break;
  }
  if (byte >= 0x20 && byte <= 0x7E) {
    std::putchar(byte);
  } else {
    std::printf("\\x%02X", byte);
  }
}

}  // namespace

void print_quoted(const std::uint8_t* bytes, std::uint64_t count) {
  std::putchar('"');
  for (std::uint64_t i = 0; i < count; ++i) print_byte(bytes[i]);
  std::putchar('"');
}

void print_quoted_line(const char* key, const std::uint8_t* bytes, std::uint64_t count) {
  std::printf("%s: ", key);
  print_quoted(bytes, count);
  std::putchar('\n');
}

void print_wrapping_line(const char* key, std::int32_t value, std::int64_t exact) {
  if (exact == value) {
    std::printf("%s: %d\n", key, static_cast<int>(value));
  } else {
    std::printf("%s: %d wrapped %lld\n", key, static_cast<int>(value),
                static_cast<long long>(exact));
  }
}

void print_double_line(const char* key, double value) {
  std::printf("%s: %.17g 0x%016llX\n", key, value,
              static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
}

void print_extended_line(const char* key, runtime::Extended value) {
  const runtime::ExtendedFields fields = runtime::extended_fields(value);
  const unsigned sign_exponent = (fields.sign ? 0x8000u : 0u) | fields.biased_exponent;
  std::printf("%s: %.21Lg 0x%04X%016llX\n", key, host_value(fields), sign_exponent,
              static_cast<unsigned long long>(fields.significand));
}

void print_digits_line(const char* key, const char* digits, std::int32_t last) {
  std::printf("%s: ", key);
  for (std::int32_t i = digits[0] == '1' ? 0 : 1; i <= last; ++i) std::putchar(digits[i]);
  std::putchar('\n');
}

}  // namespace trace
