#pragma once
// Processor faults (arithmetic faults, access violations, ...) become run-time errors.

namespace runtime {

// Installed first at start-up, before any other start-up step.
void install_fault_handler();
// Removed by shut_down, so that no later fault becomes a run-time error.
void remove_fault_handler();

}  // namespace runtime
