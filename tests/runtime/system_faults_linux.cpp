/*
 * Provides the Linux functions that bring about system faults, by sending this process a signal or
 * by checking the status of a failed pipe write, and caps the stack for overflow runs.
 */
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>

#include "platform/os.h"
#include "runtime/io_status.h"
#include "tests/runtime/system_faults.h"
#include "textio/text_channel.h"

namespace system_faults {

namespace {

void control_c() { kill(getpid(), SIGINT); }
void segmentation_fault_sent() { kill(getpid(), SIGSEGV); }

// The write to a pipe without reader fails with a number instead of ending the process.
void broken_pipe() {
  int ends[2];
  if (pipe(ends) != 0) return;
  close(ends[0]);
  static constexpr std::uint8_t BYTE[] = {'x'};
  platform::Os& os = platform::os();
  if (!os.write(ends[1], BYTE, sizeof BYTE)) runtime::set_io_status(os.last_error());
  textio::check_io_status();
}

}  // namespace

const fault_instructions::NamedFault SYSTEM_FAULTS[] = {
    {"control-c", control_c},
    {"sigsegv-sent", segmentation_fault_sent},
    {"broken-pipe", broken_pipe},
};
const int SYSTEM_FAULT_COUNT = sizeof SYSTEM_FAULTS / sizeof SYSTEM_FAULTS[0];

void limit_stack() {
  constexpr rlim_t STACK_LIMIT = 8 << 20;
  rlimit limit;
  // The limit is only ever lowered: an unlimited stack compares as greater than 8 MiB and is cut,
  // a smaller one is left alone.
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur <= STACK_LIMIT) return;
  limit.rlim_cur = STACK_LIMIT;
  setrlimit(RLIMIT_STACK, &limit);
}

}  // namespace system_faults
