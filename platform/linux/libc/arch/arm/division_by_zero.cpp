// 32-bit ARM has no division that traps: the compiler calls the run-time ABI's division
// routines, which call __aeabi_idiv0 or __aeabi_ldiv0 for a zero divisor and return what
// it returns. The compiler's own versions raise SIGFPE through the C library, a signal
// that names no instruction of the program; these report an integer division by zero
// where the division routine met it, as a trap of the processor would.
#include <signal.h>

#include <cstdint>

#include "platform/fault_codes.h"
#include "platform/linux/reported_fault.h"

extern "C" {

int __aeabi_idiv0(int quotient) {
  platform::report_fault(platform::STATUS_INTEGER_DIVIDE_BY_ZERO, SIGFPE,
                         __builtin_return_address(0));
  return quotient;
}

long long __aeabi_ldiv0(long long quotient) {
  platform::report_fault(platform::STATUS_INTEGER_DIVIDE_BY_ZERO, SIGFPE,
                         __builtin_return_address(0));
  return quotient;
}

}  // extern "C"
