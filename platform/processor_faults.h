#pragma once
// The operating system's side of processor faults: it catches each fault of the running
// program and hands it to the run-time as a fault code and the faulting instruction.
#include "platform/fault_codes.h"

namespace platform {

// Called by the handler on a stack of its own, once per fault, with the fault code and
// the address of the instruction as the system reports it. It does not return; the
// faults that the handler holds back while it runs stay held back to the end of the run.
using FaultReceiver = void (*)(FaultCode code, const void* instruction);

// Catches every processor fault and control-C from here on for `receiver`. Also makes a
// write to a pipe without reader, or past the file size limit, fail with an error number
// instead of ending the process, to the end of the run.
void install_fault_handler(FaultReceiver receiver);
// From here on a fault goes to the system, as if no handler had been installed. Costs no
// system call.
void remove_fault_handler();
bool fault_handler_installed();

// Raises the system's own floating-point fault, with no handler to take it: the system
// ends the process as it ends it for an arithmetic fault. Returns only when the system
// ignores that fault.
void raise_unhandled_arithmetic_fault();

}  // namespace platform
