#pragma once
// The line that a failed run writes on standard output: its prefix, if any, then the
// message and CR LF. It goes straight to the standard output handle, never through a
// channel; with standard output closed or full it is lost, and the exit status still
// tells. The results of the writes are ignored.
#include <cstdint>

#include "runtime/error_message.h"
#include "runtime/run_state.h"

namespace runtime {

// Without a prefix: the 29 bytes of the message in one write, then CR LF in a second.
// With one (a run over many directories): "<prefix>: ", the message and CR LF in one
// write, which a pipe keeps whole among the lines of other processes writing to it, or,
// for a prefix too long for one line buffer, in pieces of that buffer's size.
void write_error_line(const MessagePrefix& prefix, const ErrorMessage& message);

// How a prefix byte shows in the line: each CR and LF as '?', so that no name can end a
// line of the output or begin a line of its own; every other byte as it is.
std::uint8_t shown_name_byte(std::uint8_t byte);

}  // namespace runtime
