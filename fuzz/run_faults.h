#pragma once
// The run's floating-point faults around a harness's call into the run-time, whichever
// back end computes: the run's control word in the x87 unit, where there is one, and the
// software arithmetic's traps for the exceptions that the word unmasks. Between the calls
// the harness runs with every exception masked.
#include "runtime/fpu_environment.h"
#include "runtime/soft_faults.h"
#include "softfloat/exception_flags.h"
#include "tests/support/x87_control.h"

namespace fuzz {

// `on_software_fault` takes the software arithmetic's faults; the x87 unit's arrive as
// SIGFPE.
inline void enable_run_faults(softfloat::TrapHandler on_software_fault) {
  x87_control::load_control_word(runtime::DEFAULT_FPU_CONTROL);
  softfloat::set_traps({runtime::unmasked_flags(runtime::fpu_control_word()), on_software_fault});
}

inline void disable_run_faults() {
  x87_control::load_control_word(x87_control::ALL_MASKED);
  softfloat::set_traps({0, nullptr});
}

}  // namespace fuzz
