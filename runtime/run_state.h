#pragma once
// The state of one run, kept in one place: the pending I/O error, the exit code, the
// location of a message that is due, and the control word the floating-point unit is
// loaded with. The run-time reaches it through the functions of io_status.h, run_error.h
// and fpu_environment.h; the program itself never resets it, a run over many directories
// does between two of them.

namespace runtime {

// Puts the state back as a run starts with it: no pending I/O error, exit code 0, no
// message due, the control word DEFAULT_FPU_CONTROL. Only for tests and fuzz targets that
// simulate several runs in one process; it touches neither channels nor the unit itself.
void reset_run_state();

// The same for each directory of a run over many, except the control word: it stays the
// one that start-up chose, since the override is read once a process.
void reset_directory_run_state();

}  // namespace runtime
