#pragma once
// Start-up steps and their finalization. A layer that needs work done at the end of the
// run registers it as it starts, so that the run-time calls up into it without depending
// on it. A failure during start-up finalizes only the steps that had begun.

namespace runtime {

using FinalizationStep = void (*)();

constexpr int MAX_STARTUP_STEPS = 4;

// Counts a start-up step as begun; `finalize` runs at the end of the run (nullptr: none).
// A step beyond MAX_STARTUP_STEPS is never dropped silently: the run ends at once with the
// run-time error of storage that cannot be had (kind 1), finalizing the steps before it.
void begin_startup_step(FinalizationStep finalize);

// Runs the finalization of every begun step once, in reverse order of beginning.
void run_finalization_steps();

// Sets the action that writes out text pending on standard output before a message.
void set_pending_output_writer(FinalizationStep writer);
void write_pending_output();

}  // namespace runtime
