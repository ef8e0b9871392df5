#pragma once
// A run over many directories in one process: for each directory operand in turn, what
// a run started there does, with the same reads, the same "output.txt" and the same
// message, number and location. A failure ends that directory's run only: its message
// goes to standard output behind the operand's name and ": ", and the next operand runs.
// A control-C ends the whole run: the directory it interrupts ends as a run of its own
// would, and no later operand is entered. Nothing of one directory's run reaches the
// next: each starts with a state of its own.

#include "runtime/startup.h"

namespace runtime {

using DirectoryStatements = void (*)();
// Gives up the OS handles of the program's own channels without writing out their
// buffers, as the end of a process would, and leaves the channels closed.
using ChannelRelease = void (*)();

// Starts the process as start_up does, with `start_layers`, then runs `statements` in each
// directory operand of platform/directory_operands.h, which have begun; never returns.
// From the handler's install on, no run is in progress until the first directory's begins:
// a control-C before it ends the process with 217 and no line. The exit status is 0 when every
// directory succeeded, else the status that the first failure would have given a run of its own,
// and that of a control-C (217) when one came before the last directory's end.
[[noreturn]] void run_in_each_directory(LayerStartUp start_layers, DirectoryStatements statements,
                                        ChannelRelease release_channels);

}  // namespace runtime
