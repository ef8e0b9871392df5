/*
 * Runs the triangle's statements step by step with trace output. Six traced reads fill one
 * InputValues, integer_steps derives the sums from it, and those sums feed the area, which is
 * printed and then formatted into an output channel held in memory. The open, output and close
 * steps are named by begin_step before their calls, so that a failure can be reported with its
 * step.
 */
#include "program/trace/trace_run.h"

#include <cstdint>

#include "program/heron_area.h"
#include "program/trace/arithmetic_trace.h"
#include "program/trace/failure_report.h"
#include "program/trace/format_trace.h"
#include "program/trace/input_tap.h"
#include "program/trace/memory_channel.h"
#include "program/trace/read_trace.h"
#include "program/trace/trace_lines.h"
#include "runtime/extended.h"
#include "textio/fixed_output.h"
#include "textio/text_channel.h"

namespace trace {

namespace {

using runtime::Extended;
using textio::check_io_status;

constexpr char INPUT_NAME[] = "input.txt";
constexpr char OUTPUT_NAME[] = "output.txt";

textio::TextChannel input_channel;
textio::TextChannel output_channel;

}  // namespace

void start_layers() {
  textio::start_up();
  report_failures();
}

void run_traced_statements() {
  begin_step("open");
  // sizeof counts the terminating zero, so one is taken off: 10 - 1 = 9 bytes for "input.txt".
  textio::bind_channel(input_channel, INPUT_NAME, sizeof INPUT_NAME - 1);
  textio::open_for_reading(input_channel);
  check_io_status();
  tap_channel(input_channel);

  program::InputValues values;
  values.first = read_value_traced(input_channel, 1);
  values.second = read_value_traced(input_channel, 2);
  values.third = read_value_traced(input_channel, 3);
  values.fourth = read_value_traced(input_channel, 4);
  values.fifth = read_value_traced(input_channel, 5);
  values.sixth = read_value_traced(input_channel, 6);

  const program::IntegerSteps steps = program::integer_steps(values);
  print_integer_steps(values, steps);
  const double area = traced_heron_area(steps.sums);
  print_plain_double(print_format(area), steps.sums);

  begin_step("output");
  textio::bind_channel(output_channel, OUTPUT_NAME, sizeof OUTPUT_NAME - 1);
  // Placed between the bind and the open, so that the open already finds the channel directed to
  // memory.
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
