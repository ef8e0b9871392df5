#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>

#include "platform/os.h"
#include "runtime/io_status.h"
#include "tests/runtime/system_faults.h"
#include "textio/text_channel.h"

namespace system_faults {

namespace {

// An exception that the system raises for no fault of the table.
void breakpoint_raised() { RaiseException(EXCEPTION_BREAKPOINT, 0, 0, nullptr); }

// The write to a pipe without reader fails with the system's number, 232.
void broken_pipe() {
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  if (!CreatePipe(&read_end, &write_end, nullptr, 0)) return;
  CloseHandle(read_end);
  static constexpr std::uint8_t BYTE[] = {'x'};
  platform::Os& os = platform::os();
  if (!os.write(reinterpret_cast<platform::OsHandle>(write_end), BYTE, sizeof BYTE)) {
    runtime::set_io_status(os.last_error());
  }
  textio::check_io_status();
}

}  // namespace

const fault_instructions::NamedFault SYSTEM_FAULTS[] = {
    {"breakpoint-raised", breakpoint_raised},
    {"broken-pipe", broken_pipe},
};
const int SYSTEM_FAULT_COUNT = sizeof SYSTEM_FAULTS / sizeof SYSTEM_FAULTS[0];

// The main stack's size is fixed when the program is linked.
void limit_stack() {}

}  // namespace system_faults
