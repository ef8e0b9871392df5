#include "runtime/finalization.h"

#include "runtime/code_location.h"
#include "runtime/run_error.h"

namespace runtime {

namespace {

FinalizationStep startup_steps[MAX_STARTUP_STEPS];
int startup_step_count = 0;
FinalizationStep pending_output_writer = nullptr;

constexpr ErrorKind NO_STORAGE_LEFT = 1;

}  // namespace

[[gnu::noinline]] void begin_startup_step(FinalizationStep finalize) {
  if (startup_step_count == MAX_STARTUP_STEPS) {
    terminate_with_error_kind(NO_STORAGE_LEFT, code_location(__builtin_return_address(0)));
  }
  startup_steps[startup_step_count++] = finalize;
}

void run_finalization_steps() {
  // Each step is taken off before it runs, so that a failure inside it cannot run it twice.
  while (startup_step_count > 0) {
    const FinalizationStep finalize = startup_steps[--startup_step_count];
    if (finalize != nullptr) finalize();
  }
}

void set_pending_output_writer(FinalizationStep writer) { pending_output_writer = writer; }

void write_pending_output() {
  if (pending_output_writer != nullptr) pending_output_writer();
}

}  // namespace runtime
