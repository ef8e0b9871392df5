#include "program/triangle_area.h"

#include <cstdint>

#include "runtime/extended.h"
#include "textio/fixed_output.h"
#include "textio/integer_input.h"
#include "textio/text_channel.h"

namespace program {

namespace {

using runtime::Extended;
using runtime::extended_sqrt;
using runtime::store_double;
using textio::check_io_status;

constexpr char INPUT_NAME[] = "input.txt";
constexpr char OUTPUT_NAME[] = "output.txt";
constexpr std::int32_t AREA_WIDTH = 8;
constexpr std::int32_t AREA_DECIMALS = 2;

textio::TextChannel input_channel;
textio::TextChannel output_channel;

// 32-bit two's complement arithmetic that wraps silently, without signed overflow.
std::int32_t wrap(std::uint32_t bits) {
  return static_cast<std::int32_t>(bits);  // a modular conversion in C++20
}
std::int32_t wrapping_sub(std::int32_t a, std::int32_t b) {
  return wrap(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
  return wrap(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
std::int32_t wrapping_square(std::int32_t a) {
  return wrap(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(a));
}

}  // namespace

void run_statements() {
  textio::bind_channel(input_channel, INPUT_NAME, sizeof INPUT_NAME - 1);
  textio::open_for_reading(input_channel);
  check_io_status();

  // Six statements, each with its own check, so that each shows its own location.
  const std::int32_t first_value = textio::read_integer(input_channel);
  textio::skip_to_next_line(input_channel);
  check_io_status();
  const std::int32_t second_value = textio::read_integer(input_channel);
  textio::skip_to_next_line(input_channel);
  check_io_status();
  const std::int32_t third_value = textio::read_integer(input_channel);
  textio::skip_to_next_line(input_channel);
  check_io_status();
  const std::int32_t fourth_value = textio::read_integer(input_channel);
  textio::skip_to_next_line(input_channel);
  check_io_status();
  const std::int32_t fifth_value = textio::read_integer(input_channel);
  textio::skip_to_next_line(input_channel);
  check_io_status();
  const std::int32_t sixth_value = textio::read_integer(input_channel);
  textio::skip_to_next_line(input_channel);
  check_io_status();

  const std::int32_t first_difference = wrapping_sub(second_value, first_value);
  const std::int32_t second_difference = wrapping_sub(fourth_value, third_value);
  const std::int32_t third_difference = wrapping_sub(sixth_value, fifth_value);
  const std::int32_t first_square = wrapping_square(first_difference);
  const std::int32_t second_square = wrapping_square(second_difference);
  const std::int32_t third_square = wrapping_square(third_difference);
  const std::int32_t sum1 = wrapping_add(first_square, second_square);
  const std::int32_t sum2 = wrapping_add(first_square, third_square);
  const std::int32_t sum3 = wrapping_add(third_square, second_square);

  // Each operation in extended precision; each named result rounded to double at its
  // store and read back from the stored double.
  const double side1 = store_double(extended_sqrt(Extended(sum1)));
  const double side2 = store_double(extended_sqrt(Extended(sum2)));
  const double side3 = store_double(extended_sqrt(Extended(sum3)));
  const Extended perimeter =
      (Extended(side1) + Extended(side2)) +
      Extended(side3);
  const double half_perimeter = store_double(perimeter / Extended(2));
  const Extended s = half_perimeter;
  Extended t = s - Extended(side1);
  t = t * s;
  t = t * (s - Extended(side2));
  t = t * (s - Extended(side3));
  const double area = store_double(extended_sqrt(t));

  textio::bind_channel(output_channel, OUTPUT_NAME, sizeof OUTPUT_NAME - 1);
  textio::open_for_writing(output_channel);
  check_io_status();

  textio::write_line_end(
      textio::write_fixed(output_channel, Extended(area), AREA_WIDTH,
                          AREA_DECIMALS));
  check_io_status();

  textio::close_channel(input_channel);
  check_io_status();
  textio::close_channel(output_channel);
  check_io_status();
}

}  // namespace program
