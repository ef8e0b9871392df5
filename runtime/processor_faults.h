#pragma once
// Processor faults (arithmetic faults, access violations, ...) become run-time errors:
// the number of the fault, located at the faulting instruction.
#include <cstdint>

namespace runtime {

// Installed first at start-up, before any other start-up step.
void install_fault_handler();
// Removed by shut_down, so that no later fault becomes a run-time error.
void remove_fault_handler();

// Ends the run with a fault that the software extended arithmetic reports without a
// signal, as a processor fault of the same number would end it. Once the handler is
// removed, the fault goes to the system as the SIGFPE of the x87 unit; this returns only
// when the system ignores that signal, and the operation then goes on as if it were masked.
void end_with_arithmetic_fault(std::uint8_t number, std::uint32_t location);

// Runs `statements` over a frame that the fault handler returns to, so that a fault among
// them ends the run from that frame rather than from inside the handler. Returns when
// the statements return. A fault outside it ends the run from the handler itself.
void run_guarded(void (*statements)());

}  // namespace runtime
