#pragma once
#include <cstdint>

namespace runtime {

// The x87 control word of the run: extended precision, round to nearest, and faults for
// invalid operation, division by zero and overflow.
extern std::uint16_t DEFAULT_FPU_CONTROL;

// Sets up the floating-point environment at start-up.
void start_fpu_environment();

}  // namespace runtime
