#pragma once
// How a run ends: normally with exit status 0, or with a run-time error whose number is
// the exit status and whose message goes to standard output.
#include <cstdint>

namespace runtime {

// The kind of a failure; only the low seven bits count. Kind 0 is the pending I/O error.
using ErrorKind = std::uint8_t;

// The exit status of the run, set only by terminate_with_run_error.
std::int32_t exit_code();
// The location shown in the message; non-zero while a message is due.
std::uint32_t error_location();
// Both at once, for terminate_with_run_error; and the location back to 0 once the
// message is written.
void record_run_error(std::uint8_t number, std::uint32_t location);
void clear_error_location();

// The run-time error number of a kind: kind 0 takes the low eight bits of io_status,
// kinds 1 to 24 come from the kind table, 25 to 127 are their own number.
std::uint8_t run_error_number(ErrorKind kind);

// The process exit status for exit_code. A run that ends with a run-time error never
// exits with 0, even when its number is 0: that would report the failure as success.
std::uint32_t process_exit_status(std::int32_t code, bool failed);

[[noreturn]] void terminate_with_error_kind(ErrorKind kind, std::uint32_t location);
[[noreturn]] void terminate_with_run_error(std::uint8_t number, std::uint32_t location);
// Writes the message if one is due, runs the finalization steps, removes the processor
// fault handler and ends the process.
[[noreturn]] void shut_down();
// The end of shut_down once any message is written: the finalization steps, the removal
// of the fault handler and the process exit with `status`.
[[noreturn]] void end_process(std::uint32_t status);

}  // namespace runtime
