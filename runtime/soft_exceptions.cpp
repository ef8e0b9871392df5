/*
 * Adds each operation's exceptions to a per-thread sticky set, then passes any fault among them to
 * the hook as an error number. The flags are separate for each thread, but the hook pointer is
 * shared by all.
 */
#include "runtime/soft_exceptions.h"

namespace runtime {

SoftFaultHook soft_extended_fault_hook = nullptr;

namespace {

// Per thread, as the status word of the unit is.
thread_local SoftExceptions sticky_flags = 0;

constexpr std::uint8_t INVALID_OPERATION_ERROR = 207;
constexpr std::uint8_t DIVISION_BY_ZERO_ERROR = 200;
constexpr std::uint8_t OVERFLOW_ERROR = 205;

}  // namespace

SoftExceptions soft_exception_flags() { return sticky_flags; }

void clear_soft_exception_flags() { sticky_flags = 0; }

std::uint8_t soft_fault_number(SoftExceptions raised) {
  if (raised & SOFT_INVALID) return INVALID_OPERATION_ERROR;
  if (raised & SOFT_ZERO_DIVIDE) return DIVISION_BY_ZERO_ERROR;
  if (raised & SOFT_OVERFLOW) return OVERFLOW_ERROR;
  return 0;
}

void raise_soft_exceptions(SoftExceptions raised) {
  // Recorded before the hook runs, since a hook that does not return would leave them unrecorded.
  sticky_flags |= raised;
  if ((raised & SOFT_FAULTS) != 0 && soft_extended_fault_hook != nullptr) {
    soft_extended_fault_hook(soft_fault_number(raised));
  }
}

}  // namespace runtime
