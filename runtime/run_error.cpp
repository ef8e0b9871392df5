/*
 * Brings a run to its end, with or without a run-time error. A failure's kind becomes a number,
 * terminate_with_run_error records number and location in the run state, and shut_down works from
 * that state alone. Control then jumps to the run's continuation frame or goes through end_process
 * to the process exit.
 */
#include "runtime/run_error.h"

#include "platform/os.h"
#include "runtime/error_line.h"
#include "runtime/error_message.h"
#include "runtime/finalization.h"
#include "runtime/io_status.h"
#include "runtime/processor_faults.h"
#include "runtime/run_state.h"

namespace runtime {

namespace {

constexpr ErrorKind KIND_MASK = 0x7F;
constexpr ErrorKind LAST_TABLED_KIND = 24;

// Run-time error numbers of kinds 1 to 24, one byte each; entry 0 is unused.
constexpr std::uint8_t KIND_NUMBERS[LAST_TABLED_KIND + 1] = {
    0,   203, 204, 200, 201, 215, 207, 200, 205, 206, 219, 216, 218,
    217, 202, 220, 221, 222, 223, 224, 225, 227, 0,   228, 229,
};

}  // namespace

std::uint8_t run_error_number(ErrorKind kind) {
  // Bit 7 is dropped first: 0x83 counts as kind 3 and gives 200.
  kind &= KIND_MASK;
  // A status of 256 gives 0 here, which process_exit_status turns into 255 for a failed run.
  if (kind == 0) return static_cast<std::uint8_t>(io_status() & 0xFF);
  if (kind <= LAST_TABLED_KIND) return KIND_NUMBERS[kind];
  return kind;
}

std::uint32_t process_exit_status(std::int32_t code, bool failed) {
  constexpr std::uint32_t FAILED_WITH_NUMBER_0 = 255;
  if (failed && code == 0) return FAILED_WITH_NUMBER_0;
  return static_cast<std::uint32_t>(code);
}

void terminate_with_error_kind(ErrorKind kind, std::uint32_t location) {
  terminate_with_run_error(run_error_number(kind), location);
}

void terminate_with_run_error(std::uint8_t number, std::uint32_t location) {
  begin_ending();
  record_run_error(number, location);
  shut_down();
}

void shut_down() {
  begin_ending();
  RunState& run = run_state();
  // The location tells a failure, as the number of a failed run may be 0.
  const bool failed = run.error_location != 0;
  if (failed) {
    write_pending_output();
    write_error_line(
        run.message_prefix != nullptr ? run.message_prefix() : MessagePrefix{},
        compose_error_message(static_cast<std::uint8_t>(run.exit_code), run.error_location));
    // Cleared so that another pass writes no second message; `failed` still holds the answer for
    // the exit status.
    run.error_location = 0;
  }
  run.end_status = process_exit_status(run.exit_code, failed);
  if (run.continuation != nullptr) return_to_frame(*run.continuation);
  end_process(run.end_status);
}

void end_process(std::uint32_t status) {
  run_finalization_steps();
  remove_fault_handler();
  platform::os().exit_process(status);
  __builtin_unreachable();  // exit_process does not return, whichever Os is installed
}

}  // namespace runtime
