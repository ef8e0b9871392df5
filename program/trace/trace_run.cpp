#include "program/trace/trace_run.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "program/heron_area.h"
#include "program/trace/failure_report.h"
#include "program/trace/input_tap.h"
#include "program/trace/memory_channel.h"
#include "program/trace/plain_double.h"
#include "program/trace/trace_lines.h"
#include "runtime/extended.h"
#include "textio/decimal_conversion.h"
#include "textio/fixed_output.h"
#include "textio/integer_input.h"
#include "textio/text_channel.h"

namespace trace {

namespace {

using runtime::Extended;
using textio::check_io_status;

constexpr char INPUT_NAME[] = "input.txt";
constexpr char OUTPUT_NAME[] = "output.txt";
constexpr std::int32_t AREA_WIDTH = 8;
constexpr std::int32_t AREA_DECIMALS = 2;
// The most bytes of a rest of line that its trace line shows.
constexpr std::uint64_t REST_SHOWN = 32;
static_assert(textio::MAX_TOKEN_LENGTH + REST_SHOWN <= ByteStretch::HEAD_BYTES);

constexpr const char* READ_STEPS[] = {"read.1", "read.2", "read.3", "read.4", "read.5", "read.6"};
constexpr const char* SIDE_STEPS[] = {"side.1", "side.2", "side.3"};

textio::TextChannel input_channel;
textio::TextChannel output_channel;

// What one read took from the input: its token, then the rest of its line and the line end.
struct ReadText {
  std::uint32_t line;
  bool at_end;
  std::uint32_t token_length;
  const ByteStretch* bytes;
};

std::uint32_t line_end_length(const ReadText& read) {
  const std::uint64_t after_token = read.bytes->count - read.token_length;
  if (after_token == 0 || read.bytes->last != '\n') return 0;  // the input ended first
  return after_token >= 2 && read.bytes->before_last == '\r' ? 2 : 1;
}

void print_read(std::int32_t index, const ReadText& read, std::int32_t value) {
  const std::uint8_t* token = read.bytes->head;
  std::printf("read.%d.line: %u\n", index, read.line);
  char key[32];
  std::snprintf(key, sizeof key, "read.%d.token", index);
  if (read.at_end) {
    std::printf("%s: end of input\n", key);
  } else {
    print_quoted_line(key, token, read.token_length);
  }
  const std::uint64_t rest = read.bytes->count - read.token_length - line_end_length(read);
  // A token at the length cap with a token byte after it lost that byte and the ones after.
  const bool cut = read.token_length == textio::MAX_TOKEN_LENGTH && rest > 0 &&
                   !textio::is_blank(token[read.token_length]);
  std::printf("read.%d.cut: %s\n", index, cut ? "yes" : "no");
  std::printf("read.%d.rest: %llu ", index, static_cast<unsigned long long>(rest));
  print_quoted(token + read.token_length, rest < REST_SHOWN ? rest : REST_SHOWN);
  std::putchar('\n');

  char text[textio::MAX_TOKEN_LENGTH + 1] = {};
  for (std::uint32_t i = 0; i < read.token_length; ++i) text[i] = static_cast<char>(token[i]);
  if (read.at_end || textio::parse_integer(text).valid) {
    std::printf("read.%d.value: %d\n", index, static_cast<int>(value));
  } else {
    std::printf("read.%d.value: invalid\n", index);
  }
}

// One statement of the program: read_integer, skip_to_next_line, check_io_status. The
// blanks ahead of the token are skipped first by the same skip_blanks that read_integer
// begins with, which then finds the token's first byte at once.
std::int32_t read_value(std::int32_t index) {
  begin_step(READ_STEPS[index - 1]);
  ReadText read{};
  read.at_end = textio::skip_blanks(input_channel);
  catch_up();
  read.line = current_line();
  begin_stretch();
  const std::int32_t value = textio::read_integer(input_channel);
  catch_up();
  read.token_length = static_cast<std::uint32_t>(stretch().count);
  textio::skip_to_next_line(input_channel);
  catch_up();
  read.bytes = &stretch();
  print_read(index, read, value);
  check_io_status();
  return value;
}

void print_integer_steps(const program::InputValues& values, const program::IntegerSteps& steps) {
  using Wide = std::int64_t;
  print_wrapping_line("difference.1", steps.first_difference, Wide{values.second} - values.first);
  print_wrapping_line("difference.2", steps.second_difference, Wide{values.fourth} - values.third);
  print_wrapping_line("difference.3", steps.third_difference, Wide{values.sixth} - values.fifth);
  print_wrapping_line("square.1", steps.first_square,
                      Wide{steps.first_difference} * steps.first_difference);
  print_wrapping_line("square.2", steps.second_square,
                      Wide{steps.second_difference} * steps.second_difference);
  print_wrapping_line("square.3", steps.third_square,
                      Wide{steps.third_difference} * steps.third_difference);
  print_wrapping_line("sum.1", steps.sums.first, Wide{steps.first_square} + steps.second_square);
  print_wrapping_line("sum.2", steps.sums.second, Wide{steps.first_square} + steps.third_square);
  print_wrapping_line("sum.3", steps.sums.third, Wide{steps.third_square} + steps.second_square);
}

// Prints each named result as the sequence stores it, and names the step that follows.
// The C library runs here under the run's control word; it is only given finite values
// to convert, which raises none of the faults that the word lets through.
struct TracedHeron {
  void stored_side(int index, double side) {
    char key[16];
    std::snprintf(key, sizeof key, "side.%d", index);
    print_double_line(key, side);
    begin_step(index < 3 ? SIDE_STEPS[index] : "half_perimeter");
  }
  void stored_half_perimeter(double half_perimeter) {
    print_double_line("half_perimeter", half_perimeter);
    begin_step("area");
  }
  void heron_product(Extended product) { print_extended_line("product", product); }
};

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

}  // namespace

void start_layers() {
  textio::start_up();
  report_failures();
}

void run_traced_statements() {
  begin_step("open");
  textio::bind_channel(input_channel, INPUT_NAME, sizeof INPUT_NAME - 1);
  textio::open_for_reading(input_channel);
  check_io_status();
  tap_channel(input_channel);

  program::InputValues values;
  values.first = read_value(1);
  values.second = read_value(2);
  values.third = read_value(3);
  values.fourth = read_value(4);
  values.fifth = read_value(5);
  values.sixth = read_value(6);

  const program::IntegerSteps steps = program::integer_steps(values);
  print_integer_steps(values, steps);
  begin_step(SIDE_STEPS[0]);
  TracedHeron traced;
  const double area = program::heron_area_of_sums<Extended>(steps.sums, traced);
  print_double_line("area", area);
  print_plain_double(print_format(area), steps.sums);

  begin_step("output");
  textio::bind_channel(output_channel, OUTPUT_NAME, sizeof OUTPUT_NAME - 1);
  keep_in_memory(output_channel);
  textio::open_for_writing(output_channel);
  check_io_status();
  textio::write_line_end(
      textio::write_fixed(output_channel, Extended(area), AREA_WIDTH, AREA_DECIMALS));
  check_io_status();

  begin_step("close");
  textio::close_channel(input_channel);
  check_io_status();
  textio::close_channel(output_channel);
  check_io_status();
  print_quoted_line("output.txt", kept_bytes().bytes, kept_bytes().count);
}

}  // namespace trace
