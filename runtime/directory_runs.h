#pragma once
// A run over many directories in one process: for each directory operand in turn, what
// a run started there does, with the same reads, the same "output.txt" and the same
// message, number and location. A failure ends that directory's run only: its message
// goes to standard output behind the operand's name and ": ", and the next operand runs.
// Nothing of one directory's run reaches the next: each starts as a process starts.
#include <cstdint>

namespace runtime {

using DirectoryStatements = void (*)();
// Gives up the OS handles of the program's own channels without writing out their
// buffers, as the end of a process would, and leaves the channels closed.
using ChannelRelease = void (*)();

// Runs `statements` in each directory operand; never returns. The exit status is 0 when
// every directory succeeded, else the status that the first failure would have given a
// run of its own.
[[noreturn]] void run_in_each_directory(DirectoryStatements statements,
                                        ChannelRelease release_channels);

// True while run_in_each_directory runs the operands: shut_down then ends the current
// directory's run through end_directory_run instead of the process.
bool directory_run_active();

// Ends the current directory's run: its message if one is due, the release of its
// channels, then the next operand. Never returns.
[[noreturn]] void end_directory_run();

// How an operand's name shows in its messages: each CR and LF byte as '?', so that no
// name can end a line of the output or begin a line of its own; every other byte as it is.
std::uint8_t shown_name_byte(std::uint8_t byte);

}  // namespace runtime
