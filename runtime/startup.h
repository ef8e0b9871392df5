#pragma once

namespace runtime {

// The run-time's own start-up: the processor fault handler first, then the
// floating-point environment.
void start_up();

// Runs the program's statements and then ends the run normally; never returns.
[[noreturn]] void run_program(void (*statements)());

}  // namespace runtime
