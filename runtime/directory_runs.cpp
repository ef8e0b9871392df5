// The loop over the directory operands. Each directory's run ends in shut_down, from
// wherever its end was met (its statements' return, a check, the fault handler's frame,
// the software arithmetic), and shut_down goes on at the frame that the run's state names:
// the loop's, kept once at its start, so that the stack does not grow with the runs. The
// loop's own state is static: after the jump back nothing of its frame but the frame
// itself is used.
#include "runtime/directory_runs.h"

#include <cstdint>

#include "platform/directory_operands.h"
#include "platform/fault_codes.h"
#include "runtime/code_location.h"
#include "runtime/fault_table.h"
#include "runtime/fpu_environment.h"
#include "runtime/processor_faults.h"
#include "runtime/run_error.h"
#include "runtime/run_state.h"
#include "runtime/startup.h"

namespace runtime {

namespace {

NonLocalFrame loop_frame;
DirectoryStatements directory_statements = nullptr;
ChannelRelease release_directory_channels = nullptr;
// The exit status of the first failed directory; 0 while none failed, which no failure
// gives (process_exit_status).
std::uint32_t first_failure_status = 0;

MessagePrefix operand_prefix() {
  const platform::OperandName name = platform::directory_operand_name();
  return {name.bytes, name.length};
}

// The end of the loop, once no operand is left or a control-C came: no later operand is
// entered, and the status is then 217, whatever failed before; else the first failure's.
[[noreturn]] void end_directory_runs() {
  begin_ending();
  end_process(control_c_taken() ? map_fault_to_run_error(platform::STATUS_CONTROL_C_EXIT)
                                : first_failure_status);
}

// A directory's run starts as a process starts: the fault signals that the run before
// held back let through again, the unit reset to the run's control word, and a state of
// its own whose end comes back to the loop, with the operand's name before its message.
void begin_directory_run() {
  reset_fault_handling();
  reset_fpu();
  begin_run(RunState{.continuation = &loop_frame, .message_prefix = operand_prefix});
  if (control_c_taken()) end_directory_runs();
}

// An operand that cannot be entered ends its run with the system's number, located here,
// as a check of the program locates its statement's failure.
[[gnu::noinline]] void check_directory_entered(platform::OsError error) {
  if (error == 0) return;
  terminate_with_run_error(static_cast<std::uint8_t>(error & 0xFF),
                           code_location(__builtin_return_address(0)));
}

// One call for every operand, so that a failure to enter one shows one location.
[[noreturn, gnu::noinline]] void run_directory() {
  begin_directory_run();
  check_directory_entered(platform::enter_directory_operand());
  run_program(directory_statements);
}

// What the loop does once a directory's run has ended, before the next operand. A run
// that succeeded has closed its channels itself.
void end_directory_run() {
  const std::uint32_t status = run_state().end_status;
  if (status != 0) release_directory_channels();
  if (first_failure_status == 0) first_failure_status = status;
}

}  // namespace

void run_in_each_directory(LayerStartUp start_layers, DirectoryStatements statements,
                           ChannelRelease release_channels) {
  directory_statements = statements;
  release_directory_channels = release_channels;
  // No directory's run is in progress until the first begins: a control-C is only noted.
  begin_ending();
  start_up(start_layers);
  if (!platform::next_directory_operand()) end_directory_runs();
  platform::keep_start_directory();
  // Each directory's run ends by coming back here, and the loop goes on with the next.
  if (KEEP_FRAME(loop_frame) != 0) {
    end_directory_run();
    if (!platform::next_directory_operand()) end_directory_runs();
  }
  run_directory();
}

}  // namespace runtime
