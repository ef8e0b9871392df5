#include "program/trace/failure_report.h"

#include <cstdio>

#include "runtime/finalization.h"
#include "runtime/run_error.h"

namespace trace {

namespace {

const char* current_step = "start";

// Called by the run-time's ending path, after the number is set and before the message.
void print_failure() {
  std::printf("failure.step: %s\n", current_step);
  std::printf("failure.number: %d\n", static_cast<int>(runtime::exit_code()));
  std::fflush(stdout);
}

}  // namespace

void begin_step(const char* step) { current_step = step; }

void report_failures() { runtime::set_pending_output_writer(print_failure); }

}  // namespace trace
