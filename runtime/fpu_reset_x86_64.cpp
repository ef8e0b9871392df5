// The x87 unit's reset, on x86-64 whichever back end computes: the unit is there, and
// its control word is the run's.
#include "runtime/fpu_environment.h"

namespace runtime {

void reset_fpu() {
  asm volatile(
      "fninit\n\t"
      "fwait\n\t"
      "fldcw %0"
      :
      : "m"(DEFAULT_FPU_CONTROL)
      : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}

}  // namespace runtime
