// triangle_area: reads six integers from "input.txt" and writes the area of the triangle
// they describe to "output.txt". Prints nothing unless it fails. Its arguments are
// ignored, unless the first is "--dirs": then every later one is a directory in which it
// does the same, in one process.
#include "platform/directory_operands.h"
#include "program/triangle_area.h"
#include "runtime/directory_runs.h"
#include "runtime/startup.h"
#include "textio/text_channel.h"

int main(int argc, char** argv) {
  if (platform::begin_directory_operands(argc, argv)) {
    runtime::run_in_each_directory(textio::start_up, program::run_statements,
                                   program::release_channels);
  }
  runtime::start_up(textio::start_up);
  runtime::run_program(program::run_statements);
}
