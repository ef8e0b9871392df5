/*
 * Formats the trace's lines on standard output, one "key: value" each. Input bytes are escaped so
 * that a value cannot break its line, and floating-point values carry their bit pattern beside the
 * decimal.
 */
#include "program/trace/trace_lines.h"

#include <bit>
#include <cstdio>

#include "program/trace/exact_decimal.h"

namespace trace {

namespace {

// Enough to tell every extended value from its neighbours.
constexpr int EXTENDED_LINE_DIGITS = 21;

void print_byte(std::uint8_t byte) {
  switch (byte) {
    case '"': std::fputs("\\\"", stdout); return;
    case '\\': std::fputs("\\\\", stdout); return;
    case '\r': std::fputs("\\r", stdout); return;
    case '\n': std::fputs("\\n", stdout); return;
    case '\t': std::fputs("\\t", stdout); return;
    default: break;
  }
  // Bytes outside printable ASCII become two hex digits, so 0xC3 prints as \xC3.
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

// `exact` is the unwrapped 64-bit result: 2147483647 - (-1) prints "-2147483648 wrapped
// 2147483648".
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

// Requires a finite value, as format_general does.
void print_extended_line(const char* key, runtime::Extended value) {
  const runtime::ExtendedFields fields = runtime::extended_fields(value);
  // The sign sits above the 15 exponent bits: -1 has exponent 0x3FFF, giving 0xBFFF ahead of the
  // significand.
  const unsigned sign_exponent = (fields.sign ? 0x8000u : 0u) | fields.biased_exponent;
  char decimal[GENERAL_TEXT_SIZE];
  format_general(fields, EXTENDED_LINE_DIGITS, decimal);
  std::printf("%s: %s 0x%04X%016llX\n", key, decimal, sign_exponent,
              static_cast<unsigned long long>(fields.significand));
}

// Reads digits[0] through digits[last], so `last` is an index, not a count. The leading place
// shows only when it is '1': with last 2, "012" prints 12 and "100" prints 100.
void print_digits_line(const char* key, const char* digits, std::int32_t last) {
  std::printf("%s: ", key);
  for (std::int32_t i = digits[0] == '1' ? 0 : 1; i <= last; ++i) std::putchar(digits[i]);
  std::putchar('\n');
}

}  // namespace trace
