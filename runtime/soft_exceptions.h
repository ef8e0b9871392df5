#pragma once
// The floating-point exceptions of the software extended arithmetic. They mirror the six
// exception flags of the x87 status word, bit for bit, and the masks of the run's control
// word: invalid operation, division by zero and overflow are faults, the other three are
// recorded and computing goes on.
#include <cstdint>

namespace runtime {

using SoftExceptions = std::uint8_t;

constexpr SoftExceptions SOFT_INVALID = 0x01;
constexpr SoftExceptions SOFT_DENORMAL = 0x02;
constexpr SoftExceptions SOFT_ZERO_DIVIDE = 0x04;
constexpr SoftExceptions SOFT_OVERFLOW = 0x08;
constexpr SoftExceptions SOFT_UNDERFLOW = 0x10;
constexpr SoftExceptions SOFT_INEXACT = 0x20;

// The exceptions that are faults under the run's control word.
constexpr SoftExceptions SOFT_FAULTS = SOFT_INVALID | SOFT_ZERO_DIVIDE | SOFT_OVERFLOW;

// Receives the run-time error number of a fault: 207 invalid operation, 200 division by
// zero, 205 overflow. The run-time points it at its run-time error path, which does not
// return. A hook that returns lets the operation finish with the result the x87 unit
// gives for a masked exception (the indefinite NaN, an infinity), so that tests can go on.
using SoftFaultHook = void (*)(std::uint8_t run_error_number);

// The one hook of all software extended operations; nullptr (the default) does nothing.
extern SoftFaultHook soft_extended_fault_hook;

// The exceptions raised since the last clear, like the sticky flags of the status word.
// Nothing in the run-time reads them; they are there for tests.
SoftExceptions soft_exception_flags();
void clear_soft_exception_flags();

// Records the exceptions of one operation and calls the hook for a fault among them.
// One operation raises at most one fault.
void raise_soft_exceptions(SoftExceptions raised);

// The run-time error number of the fault in `raised`; 0 when there is none.
std::uint8_t soft_fault_number(SoftExceptions raised);

}  // namespace runtime
