#pragma once

namespace runtime {

// The start-up of a layer above the run-time, such as the text files': it may register a
// finalization step with begin_startup_step.
using LayerStartUp = void (*)();

// The one start-up of a run, in its fixed order: the processor fault handler first, then
// the floating-point environment, then `start_layers`. A layer starts only from here, so
// that nothing of it runs before the handler is in place.
void start_up(LayerStartUp start_layers);

// Runs the program's statements and then ends the run normally; never returns.
[[noreturn]] void run_program(void (*statements)());

}  // namespace runtime
