// The x87 unit's reset, on either x86 processor whichever back end computes: the unit is
// there, and its control word is the run's.
#include "runtime/fpu_environment.h"

namespace runtime {

void reset_fpu() {
  const std::uint16_t word = fpu_control_word();
  asm volatile(
      "fninit\n\t"
      "fwait\n\t"
      "fldcw %0"
      :
      : "m"(word)
      : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}

}  // namespace runtime
