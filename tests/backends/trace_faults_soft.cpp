// The software arithmetic traps the exceptions that the run's control word unmasks, and
// the handler leaves the case with the number the run-time gives the trapped fault.
#include <csetjmp>

#include "runtime/fault_table.h"
#include "runtime/soft_faults.h"
#include "softfloat/exception_flags.h"
#include "tests/backends/trace_faults.h"

namespace trace {

namespace {

constexpr std::uint16_t RUN_CONTROL_WORD = 0x1332;

std::jmp_buf case_start;
std::uint8_t fault_number = 0;

[[noreturn]] void leave_case(softfloat::ExceptionFlags trapped, const void*) {
  fault_number = runtime::map_fault_to_run_error(runtime::fault_of_flags(trapped));
  std::longjmp(case_start, 1);
}

}  // namespace

std::uint8_t run_with_faults(void (*compute)(void*), void* data) {
  fault_number = 0;
  softfloat::set_traps({runtime::unmasked_flags(RUN_CONTROL_WORD), leave_case});
  if (setjmp(case_start) == 0) compute(data);
  softfloat::set_traps({0, nullptr});
  return fault_number;
}

}  // namespace trace
