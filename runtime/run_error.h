#pragma once
// How a run ends: normally with exit status 0, or with a run-time error whose number is
// the exit status and whose message goes to standard output.
#include <cstdint>

namespace runtime {

// The kind of a failure; only the low seven bits count. Kind 0 is the pending I/O error.
using ErrorKind = std::uint8_t;

// The run-time error number of the run; 0 until it ends with one.
std::int32_t exit_code();
// The location shown in the message; non-zero while a message is due.
std::uint32_t error_location();
// Both at once, as the run begins to end with a run-time error.
void record_run_error(std::uint8_t number, std::uint32_t location);

// The run-time error number of a kind: kind 0 takes the low eight bits of io_status,
// kinds 1 to 24 come from the kind table, 25 to 127 are their own number.
std::uint8_t run_error_number(ErrorKind kind);

// The process exit status for exit_code. A run that ends with a run-time error never
// exits with 0, even when its number is 0: that would report the failure as success.
std::uint32_t process_exit_status(std::int32_t code, bool failed);

[[noreturn]] void terminate_with_error_kind(ErrorKind kind, std::uint32_t location);
[[noreturn]] void terminate_with_run_error(std::uint8_t number, std::uint32_t location);

// The one end of every run, normal or failed. The run has begun to end from here on: the
// fault handler starts no second ending. If a message is due, the text pending on
// standard output goes out, then the message behind the run's prefix. Then the run goes
// on where its state says (a run over many directories: the loop, with the run's exit
// status in its state), or the process ends: the finalization steps, the removal of the
// fault handler and the exit with that status.
[[noreturn]] void shut_down();
// The end of the process once no run is left: the finalization steps, the removal of the
// fault handler and the process exit with `status`.
[[noreturn]] void end_process(std::uint32_t status);

}  // namespace runtime
