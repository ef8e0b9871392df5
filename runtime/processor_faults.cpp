// The platform's handler hands each fault to handle_processor_fault on a stack of its
// own. While the run is running, it resets the floating-point unit, leaves the handler for
// the frame of run_guarded, and the run ends there through terminate_with_run_error. It
// never returns into the faulting code: for most faults that would only run the faulting
// instruction again. Once the run has begun to end it returns at once, so that a fault or
// a control-C never starts a second ending.
#include "runtime/processor_faults.h"

#include <atomic>
#include <cstdint>

#include "platform/processor_faults.h"
#include "runtime/code_location.h"
#include "runtime/fault_table.h"
#include "runtime/fpu_environment.h"
#include "runtime/run_error.h"
#include "runtime/run_state.h"

namespace runtime {

namespace {

// The process's, not the run's: a control-C stops a run over many directories as a whole.
volatile bool control_c_seen = false;

}  // namespace

void handle_processor_fault(platform::FaultCode code, const void* instruction) {
  if (code == platform::STATUS_CONTROL_C_EXIT) control_c_seen = true;
  if (run_has_begun_to_end()) return;
  begin_ending();
  reset_fpu();
  RunState& run = run_state();
  const std::uint8_t number = map_fault_to_run_error(code);
  const std::uint32_t location = code_location(instruction);
  if (run.fault_frame_live) {
    run.fault_frame_live = false;
    run.fault_number = number;
    run.fault_location = location;
    return_to_frame(run.fault_frame);
  }
  terminate_with_run_error(number, location);
}

bool control_c_taken() { return control_c_seen; }

void install_fault_handler() { platform::install_fault_handler(handle_processor_fault); }

void remove_fault_handler() { platform::remove_fault_handler(); }

void end_with_arithmetic_fault(std::uint8_t number, std::uint32_t location) {
  if (!platform::fault_handler_installed()) {
    platform::raise_unhandled_arithmetic_fault();
    return;
  }
  reset_fpu();
  terminate_with_run_error(number, location);
}

void reset_fault_handling() { platform::restore_fault_handling(); }

void run_guarded(void (*statements)()) {
  // The compiler's frame keeps registers only, and costs no system call.
  if (KEEP_FRAME(run_state().fault_frame) != 0) {
    terminate_with_run_error(run_state().fault_number, run_state().fault_location);
  }
  std::atomic_signal_fence(std::memory_order_seq_cst);
  run_state().fault_frame_live = true;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  statements();
  run_state().fault_frame_live = false;
}

}  // namespace runtime
