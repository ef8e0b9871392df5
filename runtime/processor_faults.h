#pragma once
// Processor faults (arithmetic faults, access violations, ...) become run-time errors:
// the number of the fault, located at the faulting instruction.

namespace runtime {

// Installed first at start-up, before any other start-up step.
void install_fault_handler();
// Removed by shut_down, so that no later fault becomes a run-time error.
void remove_fault_handler();

// Runs `statements` over a frame that the fault handler returns to, so that a fault among
// them ends the run from that frame rather than from inside the handler. Returns when
// the statements return. A fault outside it ends the run from the handler itself.
void run_guarded(void (*statements)());

}  // namespace runtime
