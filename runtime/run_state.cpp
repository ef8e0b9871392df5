/*
 * Holds the state of the current run and the process's control word behind small accessors.
 * begin_run replaces the whole state and begin_ending closes it. The fault handler can interrupt
 * either on the same thread, so the stage is accessed as volatile and its writes are fenced
 * against reordering by the compiler.
 */
#include "runtime/run_state.h"

#include <atomic>

#include "platform/thread_local_storage.h"
#include "runtime/fpu_environment.h"
#include "runtime/io_status.h"
#include "runtime/run_error.h"

namespace runtime {

namespace {

// The run of the program's one thread; the fault handler runs on that thread too.
constinit PLATFORM_THREAD_LOCAL RunState current_run{};
// The process's: chosen once at start-up, loaded at every reset of the unit.
std::uint16_t run_fpu_control = DEFAULT_FPU_CONTROL;

}  // namespace

RunState& run_state() { return current_run; }

void begin_run(const RunState& initial) {
  RunState closed = initial;
  // The copied value says ended, so a fault during the assignment, after an earlier run has ended,
  // does not find a running stage beside half-written fields.
  closed.stage = RunStage::ended;
  current_run = closed;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  // This store alone opens the run, once every other field stands.
  static_cast<volatile RunStage&>(current_run.stage) = RunStage::running;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

void begin_ending() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  static_cast<volatile RunStage&>(current_run.stage) = RunStage::ended;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

bool run_has_begun_to_end() {
  return static_cast<volatile const RunStage&>(current_run.stage) == RunStage::ended;
}

void reset_run_state() {
  current_run = RunState{};
  run_fpu_control = DEFAULT_FPU_CONTROL;
}

std::uint32_t io_status() { return current_run.io_status; }
void set_io_status(std::uint32_t number) { current_run.io_status = number; }

std::int32_t exit_code() { return current_run.exit_code; }
std::uint32_t error_location() { return current_run.error_location; }
void record_run_error(std::uint8_t number, std::uint32_t location) {
  current_run.error_location = location;
  current_run.exit_code = number;
}

std::uint16_t fpu_control_word() { return run_fpu_control; }
void set_fpu_control_word(std::uint16_t word) { run_fpu_control = word; }

}  // namespace runtime
