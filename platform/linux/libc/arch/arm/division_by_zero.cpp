// 32-bit ARM has no division that traps: the compiler calls the run-time ABI's division
// routines, which jump to __aeabi_idiv0 or __aeabi_ldiv0 for a zero divisor and return
// what it returns. The compiler's own versions raise SIGFPE through the C library, a
// signal that names no instruction of the program; these report an integer division by
// zero, as a trap of the processor would, located where the division routine returns to:
// the code that divides. The return address of Thumb code carries the Thumb bit, which
// is no part of the instruction's address.
#include <signal.h>

#include <cstdint>

#include "platform/fault_codes.h"
#include "platform/linux/reported_fault.h"

namespace {

const void* dividing_instruction(const void* return_address) {
  constexpr std::uintptr_t THUMB_BIT = 1;
  return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(return_address) &
                                       ~THUMB_BIT);
}

}  // namespace

extern "C" {

int __aeabi_idiv0(int quotient) {
  platform::report_fault(platform::STATUS_INTEGER_DIVIDE_BY_ZERO, SIGFPE,
                         dividing_instruction(__builtin_return_address(0)));
  return quotient;
}

long long __aeabi_ldiv0(long long quotient) {
  platform::report_fault(platform::STATUS_INTEGER_DIVIDE_BY_ZERO, SIGFPE,
                         dividing_instruction(__builtin_return_address(0)));
  return quotient;
}

}  // extern "C"
