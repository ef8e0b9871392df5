// The x87 unit under the run's control word reports its faults as SIGFPE, whose handler
// leaves the case. The word is loaded only around the case: the C library that prints the
// trace is not written for unmasked exceptions.
#include <signal.h>

#include <csetjmp>
#include <cstdint>

#include "tests/backends/trace_faults.h"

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

void load_control_word(std::uint16_t word) { asm volatile("fnclex\n\tfldcw %0" : : "m"(word)); }

std::uint16_t stored_control_word() {
  std::uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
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
  const std::uint16_t saved = stored_control_word();
  fault_number = 0;
  if (sigsetjmp(case_start, 0) == 0) {
    load_control_word(RUN_CONTROL_WORD);
    compute(data);
    asm volatile("fwait");  // a fault still pending from the last instruction shows here
  }
  asm volatile("fninit");
  load_control_word(saved);
  return fault_number;
}

}  // namespace trace
