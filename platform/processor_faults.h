#pragma once
// The operating system's side of processor faults: it catches each fault of the running
// program and hands it to the run-time as a fault code and the faulting instruction.
#include "platform/fault_codes.h"

namespace platform {

// Called by the handler on a stack of its own, once per fault or control-C, with the
// fault code and the address of the instruction as the system reports it. A receiver
// that takes it does not return, and the faults that the handler holds back while it runs
// stay held back to the end of the run. One that declines returns: a control-C is then
// let go (the interrupted code goes on) and a fault goes to the system, as if no handler
// had been installed. (A console's control-C on Windows never reaches the handler: the
// system ends the process with STATUS_CONTROL_C_EXIT.)
using FaultReceiver = void (*)(FaultCode code, const void* instruction);

// Catches every processor fault and control-C from here on for `receiver`. Also makes a
// write to a pipe without reader, or past the file size limit, fail with an error number
// instead of ending the process, to the end of the run.
void install_fault_handler(FaultReceiver receiver);
// From here on a fault goes to the system, as if no handler had been installed, and a
// control-C is let go: the process is at its end. Costs no system call.
void remove_fault_handler();
bool fault_handler_installed();

// Puts the fault handling back as install_fault_handler left it, once the run that took a
// fault has ended and another run goes on in the same process: the faults that the
// handler held back are let through again (Linux: the signal mask as the fault found it)
// and the handler takes faults again (Windows). Costs nothing where no fault was taken.
void restore_fault_handling();

// Raises the system's own floating-point fault, with no handler to take it: the system
// ends the process as it ends it for an arithmetic fault. Returns only when the system
// ignores that fault.
void raise_unhandled_arithmetic_fault();

}  // namespace platform
