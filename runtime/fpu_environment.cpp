#include "runtime/fpu_environment.h"

namespace runtime {

std::uint16_t DEFAULT_FPU_CONTROL = 0x1332;

void reset_fpu() {
  asm volatile(
      "fninit\n\t"
      "fwait\n\t"
      "fldcw %0"
      :
      : "m"(DEFAULT_FPU_CONTROL)
      : "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)");
}

void start_fpu_environment() {
  if (is_pc98_keyboard()) apply_fpu_mask_override();
  reset_fpu();
}

}  // namespace runtime
