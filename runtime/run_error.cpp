#include "runtime/run_error.h"

#include "platform/os.h"
#include "runtime/directory_runs.h"
#include "runtime/error_message.h"
#include "runtime/finalization.h"
#include "runtime/io_status.h"
#include "runtime/processor_faults.h"

namespace runtime {

namespace {

constexpr ErrorKind KIND_MASK = 0x7F;
constexpr ErrorKind LAST_TABLED_KIND = 24;

// Run-time error numbers of kinds 1 to 24, one byte each; entry 0 is unused.
constexpr std::uint8_t KIND_NUMBERS[LAST_TABLED_KIND + 1] = {
    0,   203, 204, 200, 201, 215, 207, 200, 205, 206, 219, 216, 218,
    217, 202, 220, 221, 222, 223, 224, 225, 227, 0,   228, 229,
};

constexpr std::uint8_t LINE_END[] = {'\r', '\n'};

// The message goes straight to the standard output handle, never through a channel;
// with standard output closed or full it is lost and the exit status still tells.
void write_error_message() {
  const ErrorMessage message =
      compose_error_message(static_cast<std::uint8_t>(exit_code()), error_location());
  platform::Os& os = platform::os();
  const platform::OsHandle out = os.standard_handle(platform::StandardHandle::output);
  os.write(out, reinterpret_cast<const std::uint8_t*>(message.text), ERROR_MESSAGE_LENGTH);
  os.write(out, LINE_END, sizeof LINE_END);
}

}  // namespace

std::uint8_t run_error_number(ErrorKind kind) {
  kind &= KIND_MASK;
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
  record_run_error(number, location);
  shut_down();
}

void shut_down() {
  if (directory_run_active()) end_directory_run();
  const bool failed = error_location() != 0;
  if (failed) {
    write_pending_output();
    write_error_message();
    clear_error_location();
  }
  end_process(process_exit_status(exit_code(), failed));
}

void end_process(std::uint32_t status) {
  run_finalization_steps();
  remove_fault_handler();
  platform::os().exit_process(status);
  __builtin_unreachable();  // exit_process does not return, whichever Os is installed
}

}  // namespace runtime
