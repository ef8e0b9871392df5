#pragma once
// Cases of the trace computed as a run computes them: an invalid operation, a division by
// zero or an overflow ends the case with its run-time error number, which the trace
// shows in place of the result. One implementation per back end.
#include <cstdint>

namespace trace {

// Runs compute(data) with the three faults enabled. 0 when it ran to its end, else the
// run-time error number of the fault that cut it short.
std::uint8_t run_with_faults(void (*compute)(void*), void* data);

}  // namespace trace
