#pragma once

namespace program {

// The statement sequence: read six values from "input.txt", compute the triangle's area
// and write it to "output.txt". Returns only after every statement succeeded.
void run_statements();

// Gives up the handles of the two files without writing anything out, as the end of a
// failed run leaves them: for a run over many directories, where the process goes on.
void release_channels();

}  // namespace program
