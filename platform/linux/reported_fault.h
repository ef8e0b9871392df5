#pragma once
// A processor fault that code reports in the processor's place, as ARM's division
// routines report a zero divisor, which the processor cannot divide by but does not trap.
#include "platform/fault_codes.h"

namespace platform {

// Hands the fault to the receiver as the handler hands a signal's, located at
// `instruction`, on the stack of the code that reports it; it does not return. Without a
// handler installed it raises `signal`, the system's own report of the fault, and returns
// if the system ignores it.
void report_fault(FaultCode code, int signal, const void* instruction);

}  // namespace platform
