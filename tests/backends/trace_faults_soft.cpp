// The software arithmetic reports its faults through the hook, which leaves the case.
#include <csetjmp>

#include "runtime/soft_exceptions.h"
#include "tests/backends/trace_faults.h"

namespace trace {

namespace {

std::jmp_buf case_start;
std::uint8_t fault_number = 0;

[[noreturn]] void leave_case(std::uint8_t number, const void*) {
  fault_number = number;
  std::longjmp(case_start, 1);
}

}  // namespace

std::uint8_t run_with_faults(void (*compute)(void*), void* data) {
  fault_number = 0;
  runtime::soft_extended_fault_hook = leave_case;
  if (setjmp(case_start) == 0) compute(data);
  runtime::soft_extended_fault_hook = nullptr;
  return fault_number;
}

}  // namespace trace
