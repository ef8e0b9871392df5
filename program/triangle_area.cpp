/*
 * Reads six integers, one per line, through one text channel, passes them to heron_area and writes
 * the result through a second channel. Each group of file calls ends in check_io_status, which
 * lets the run go on only after success. The output file is therefore opened only once all six
 * reads have succeeded and the area is computed.
 */
#include "program/triangle_area.h"

#include <cstdint>

#include "program/heron_area.h"
#include "runtime/extended.h"
#include "textio/fixed_output.h"
#include "textio/integer_input.h"
#include "textio/text_channel.h"

namespace program {

namespace {

using textio::check_io_status;

constexpr char INPUT_NAME[] = "input.txt";
constexpr char OUTPUT_NAME[] = "output.txt";
constexpr std::int32_t AREA_WIDTH = 8;
constexpr std::int32_t AREA_DECIMALS = 2;

// Static rather than local, so that release_channels can still reach them after a failure has left
// run_statements without returning.
textio::TextChannel input_channel;
textio::TextChannel output_channel;

}  // namespace

void run_statements() {
  textio::bind_channel(input_channel, INPUT_NAME, sizeof INPUT_NAME - 1);
  textio::open_for_reading(input_channel);
  check_io_status();

  // Six statements, each with its own check, so that each shows its own location.
  const std::int32_t first_value = textio::read_integer(input_channel);
  // Whatever follows the integer on its line is passed over, so each line supplies one value; the
  // check below covers both the read and the skip.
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

  const double area =
      heron_area({first_value, second_value, third_value, fourth_value, fifth_value, sixth_value});

  textio::bind_channel(output_channel, OUTPUT_NAME, sizeof OUTPUT_NAME - 1);
  textio::open_for_writing(output_channel);
  check_io_status();

  // The area is already rounded to double, and widening it to extended is exact, so the digits
  // come from the stored double.
  textio::write_line_end(
      textio::write_fixed(output_channel, runtime::Extended(area), AREA_WIDTH, AREA_DECIMALS));
  check_io_status();

  textio::close_channel(input_channel);
  check_io_status();
  textio::close_channel(output_channel);
  check_io_status();
}

void release_channels() {
  textio::release_channel(input_channel);
  textio::release_channel(output_channel);
}

}  // namespace program
