// The loop over the directory operands. A directory's run ends in one of two ways: its
// statements return, or its failure reaches shut_down, which comes to end_directory_run
// from wherever the failure was met (a check, the fault handler's frame, the software
// arithmetic). From there the loop goes on from the frame kept at its start, so that the
// stack does not grow with the failures. The loop's state is static: after the jump back
// nothing of its frame but the frame itself is used.
#include "runtime/directory_runs.h"

#include "platform/directory_operands.h"
#include "platform/os.h"
#include "runtime/code_location.h"
#include "runtime/error_message.h"
#include "runtime/fpu_environment.h"
#include "runtime/processor_faults.h"
#include "runtime/run_error.h"
#include "runtime/run_state.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace runtime {

namespace {

// The frame of run_in_each_directory, as the compiler's non-local goto keeps it.
void* loop_frame[5];
bool loop_running = false;
DirectoryStatements directory_statements = nullptr;
ChannelRelease release_directory_channels = nullptr;
// The exit status of the first failed directory; 0 while none failed, which no failure
// gives (process_exit_status).
std::uint32_t first_failure_status = 0;

// A line up to this size goes out in one write, which a pipe keeps whole among the lines
// of other processes writing to it; a longer name is written in pieces of this size.
constexpr std::uint32_t MESSAGE_LINE_SIZE = 4096;
std::uint8_t message_line[MESSAGE_LINE_SIZE];
std::uint32_t message_line_length = 0;

constexpr char NAME_SEPARATOR[] = {':', ' '};
constexpr char LINE_END[] = {'\r', '\n'};

void write_message_line(platform::Os& os, platform::OsHandle out) {
  os.write(out, message_line, message_line_length);
  message_line_length = 0;
}

void append(platform::Os& os, platform::OsHandle out, std::uint8_t byte) {
  if (message_line_length == MESSAGE_LINE_SIZE) write_message_line(os, out);
  message_line[message_line_length++] = byte;
}

// "<operand>: " and the message a run of its own writes, CR LF included. Its writes'
// results are ignored, as the single run's are.
void write_directory_message() {
  platform::Os& os = platform::os();
  const platform::OsHandle out = os.standard_handle(platform::StandardHandle::output);
  const platform::OperandName name = platform::directory_operand_name();
  for (std::uint32_t i = 0; i < name.length; ++i) append(os, out, shown_name_byte(name.bytes[i]));
  for (const char c : NAME_SEPARATOR) append(os, out, static_cast<std::uint8_t>(c));
  const ErrorMessage message =
      compose_error_message(static_cast<std::uint8_t>(exit_code()), error_location());
  for (const char c : message.text) append(os, out, static_cast<std::uint8_t>(c));
  for (const char c : LINE_END) append(os, out, static_cast<std::uint8_t>(c));
  write_message_line(os, out);
}

// A directory starts as a process starts: no pending error, no message due, no fault
// frame, the fault signals let through, the unit reset to the run's control word.
void begin_directory_run() {
  reset_directory_run_state();
  reset_fault_handling();
  reset_fpu();
}

// An operand that cannot be entered ends its run with the system's number, located here,
// as a check of the program locates its statement's failure.
[[gnu::noinline]] void check_directory_entered(platform::OsError error) {
  if (error == 0) return;
  record_run_error(static_cast<std::uint8_t>(error & 0xFF),
                   code_location(__builtin_return_address(0)));
  end_directory_run();
}

// One call for every operand, so that a failure to enter one shows one location.
[[gnu::noinline]] void run_directory() {
  begin_directory_run();
  check_directory_entered(platform::enter_directory_operand());
  run_guarded(directory_statements);
}

[[noreturn]] void run_remaining_directories() {
  while (platform::next_directory_operand()) run_directory();
  loop_running = false;
  end_process(first_failure_status);
}

}  // namespace

std::uint8_t shown_name_byte(std::uint8_t byte) {
  return byte == '\r' || byte == '\n' ? static_cast<std::uint8_t>('?') : byte;
}

void run_in_each_directory(DirectoryStatements statements, ChannelRelease release_channels) {
  directory_statements = statements;
  release_directory_channels = release_channels;
  if (!platform::next_directory_operand()) end_process(0);
  platform::keep_start_directory();
  loop_running = true;
  // Each directory that fails comes back here, and the loop goes on with the next.
  if (__builtin_setjmp(loop_frame) == 0) run_directory();
  run_remaining_directories();
}

bool directory_run_active() { return loop_running; }

void end_directory_run() {
  if (error_location() != 0) {
    write_directory_message();
    clear_error_location();
    if (first_failure_status == 0) first_failure_status = process_exit_status(exit_code(), true);
  }
  release_directory_channels();
#if defined(__SANITIZE_ADDRESS__)
  __asan_handle_no_return();  // the frames left behind keep no poisoned stack
#endif
  __builtin_longjmp(loop_frame, 1);
}

}  // namespace runtime
