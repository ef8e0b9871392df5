#pragma once

namespace program {

// The statement sequence: read six values from "input.txt", compute the triangle's area
// and write it to "output.txt". Returns only after every statement succeeded.
void run_statements();

}  // namespace program
