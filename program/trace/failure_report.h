#pragma once
// The step of the trace that is under way, and its report when the run-time ends the run
// there: two trace lines ahead of the run-time error message, which stays the last line.

namespace trace {

// `step` is the key prefix of the step's trace lines ("read.3", "side.1", ...); static text.
void begin_step(const char* step);

// Makes the run-time print "failure.step" and "failure.number" just before its message.
// Takes the place of the text files' writer of pending standard output, which has nothing
// to write: the trace prints through the C library, not through a channel.
void report_failures();

}  // namespace trace
