#include "program/trace/format_trace.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "program/trace/failure_report.h"
#include "program/trace/plain_double.h"
#include "program/trace/trace_lines.h"
#include "runtime/extended.h"
#include "textio/decimal_conversion.h"

namespace trace {

namespace {

using runtime::Extended;

// The decimal conversion under the area's text, step by step, taken as format_real takes
// it for the fixed form: a value below 10 unscaled, the digits through the second decimal.
void print_conversion(Extended value) {
  const runtime::ExtendedFields fields = runtime::extended_fields(value);
  const Extended magnitude =
      runtime::extended_from_fields({false, fields.biased_exponent, fields.significand});
  const textio::ScaledDecimal x = magnitude < Extended(10) ? textio::ScaledDecimal{magnitude, 0}
                                                           : textio::normalize_decimal(magnitude);
  print_extended_line("format.scaled", x.scaled);
  std::printf("format.exponent: %d\n", static_cast<int>(x.exponent));
  const textio::DigitString first = textio::generate_digits(x.scaled, textio::CONVERSION_DIGITS);
  print_digits_line("format.first_rounding", first.digits, textio::CONVERSION_DIGITS);
  const std::int32_t last = x.exponent + 1 + AREA_DECIMALS;
  const textio::DigitString second = textio::generate_digits(x.scaled, last);
  print_digits_line("format.second_rounding", second.digits, last);
}

// What printf("%8.2f") makes of `area`, and whether it is the text of the run.
void print_printf(const textio::RealText& text, double area, const char* key) {
  char printed[64];
  const int length = std::snprintf(printed, sizeof printed, "%8.2f", area);
  print_quoted_line(key, reinterpret_cast<const std::uint8_t*>(printed),
                    static_cast<std::uint64_t>(length));
  const bool agrees = std::string_view(printed, static_cast<std::size_t>(length)) ==
                      std::string_view(text.chars, text.length);
  std::printf("%s.agrees: %s\n", key, agrees ? "yes" : "no");
}

}  // namespace

textio::RealText print_format(double area) {
  begin_step("format");
  const Extended value(area);
  print_conversion(value);
  const textio::RealText text = textio::format_real(value, AREA_WIDTH, AREA_DECIMALS);
  const auto* chars = reinterpret_cast<const std::uint8_t*>(text.chars);
  print_quoted_line("format.text", chars, text.length);
  std::uint32_t padding = 0;
  while (padding < text.length && text.chars[padding] == ' ') ++padding;
  std::printf("format.padding: %u\n", padding);

  print_printf(text, area, "printf");
  return text;
}

// The same sequence in plain double arithmetic, as a script that compares with this
// program computes it, and what printf makes of that area.
void print_plain_double(const textio::RealText& text, const program::SumsOfSquares& sums) {
  const double area = program::heron_area_of_sums<PlainDouble>(sums);
  print_double_line("double.area", area);
  print_printf(text, area, "double.printf");
}

}  // namespace trace
