#pragma once
// The arithmetic of the run, traced: the integer steps with their wrap-around, and the
// Heron sequence with each stored result.
#include "program/heron_area.h"

namespace trace {

// The lines "difference.*", "square.*" and "sum.*" of `steps`, computed from `values`.
void print_integer_steps(const program::InputValues& values, const program::IntegerSteps& steps);

// The program's Heron sequence on `sums`, printing each stored result and Heron's product,
// and naming each step before it runs. Returns the stored area; a fault ends the run.
double traced_heron_area(const program::SumsOfSquares& sums);

}  // namespace trace
