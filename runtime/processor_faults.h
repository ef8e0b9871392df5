#pragma once
// Processor faults (arithmetic faults, access violations, ...) and control-C become
// run-time errors: the number of the fault, located at the faulting instruction.
#include <cstdint>

#include "platform/fault_codes.h"

namespace runtime {

// Installed first at start-up, before any other start-up step.
void install_fault_handler();
// Removed by shut_down, so that no later fault becomes a run-time error.
void remove_fault_handler();

// The receiver of the platform's fault handler. While the run is running it ends the run
// with the number of `code`, located at `instruction`, from the frame of run_guarded when
// one is live, and does not return. Once the run has begun to end nothing starts a second
// ending: it returns, and the platform lets a control-C go and hands a fault to the system.
void handle_processor_fault(platform::FaultCode code, const void* instruction);

// True once a control-C has reached the handler in this process, whatever the run was
// doing: a run over many directories then enters no further directory.
bool control_c_taken();

// Ends the run with a fault that the software extended arithmetic reports without a
// processor fault, as a processor fault of the same number would end it. Once the handler
// is removed, the fault goes to the system as the x87 unit's would; this returns only
// when the system ignores it, and the operation then goes on as if it were masked.
void end_with_arithmetic_fault(std::uint8_t number, std::uint32_t location);

// Runs `statements` over a frame that the fault handler returns to, so that a fault among
// them ends the run from that frame rather than from inside the handler. Returns when
// the statements return. A fault outside it ends the run from the handler itself.
void run_guarded(void (*statements)());

// Between two runs in one process: the platform's fault handling as start-up left it,
// whatever the run before took (the faults that its handler held back let through again).
void reset_fault_handling();

}  // namespace runtime
