// triangle_area_trace: runs the statements of triangle_area on "input.txt" and prints every
// step of the run on standard output, one "key: value" line each. Writes no "output.txt"
// and changes no file; a failure ends it as it ends triangle_area, with the same message
// as the last line and the same exit status.
#include <cstdio>

#include "program/trace/trace_run.h"
#include "runtime/startup.h"

int main() {
  // Each line reaches standard output whole before the next step: the run-time ends the
  // process without flushing the C library's buffers, and writes its message directly.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  runtime::start_up(trace::start_layers);
  runtime::run_program(trace::run_traced_statements);
}
