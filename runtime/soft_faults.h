#pragma once
// The software extended arithmetic's exception flags as processor faults: the flags that
// a control word leaves unmasked, which the run traps, and the fault code of the flags
// that one operation trapped.
#include <cstdint>

#include "runtime/fault_table.h"
#include "softfloat/exception_flags.h"

namespace runtime {

// The flags whose mask bit (bits 0 to 5) is clear in `control_word`.
softfloat::ExceptionFlags unmasked_flags(std::uint16_t control_word);

// The fault of the first of `trapped` in the order the x87 unit reports them when one
// instruction raises several: invalid operation, denormal operand, division by zero,
// overflow, underflow, inexact result. UNLISTED_FAULT when `trapped` is empty.
platform::FaultCode fault_of_flags(softfloat::ExceptionFlags trapped);

}  // namespace runtime
