// The x87 unit under the run's control word reports its faults as SIGFPE, whose handler
// leaves the case. The word is loaded only around the case: the C library that prints the
// trace is not written for unmasked exceptions.
#include <signal.h>

#include <csetjmp>
#include <cstdint>

#include "tests/backends/trace_faults.h"
#include "tests/support/x87_control.h"

namespace trace {

namespace {

constexpr std::uint16_t RUN_CONTROL_WORD = 0x1332;

sigjmp_buf case_start;
volatile std::uint8_t fault_number = 0;

void leave_case(int, siginfo_t* info, void*) {
  switch (info->si_code) {
    case FPE_FLTDIV: fault_number = 200; break;
    case FPE_FLTOVF: fault_number = 205; break;
    default: fault_number = 207; break;
  }
  siglongjmp(case_start, 1);
}

}  // namespace

std::uint8_t run_with_faults(void (*compute)(void*), void* data) {
  static const bool installed = [] {
    struct sigaction action = {};
    action.sa_sigaction = leave_case;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    return sigaction(SIGFPE, &action, nullptr) == 0;
  }();
  (void)installed;
  const std::uint16_t saved = x87_control::stored_control_word();
  fault_number = 0;
  if (sigsetjmp(case_start, 0) == 0) {
    x87_control::load_control_word(RUN_CONTROL_WORD);
    compute(data);
    asm volatile("fwait");  // a fault still pending from the last instruction shows here
  }
  x87_control::reset_unit(saved);  // a fault leaves its operands on the register stack
  return fault_number;
}

}  // namespace trace
