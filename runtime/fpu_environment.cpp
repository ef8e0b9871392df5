/*
 * Applies the mask override before reset_fpu, which loads the word it changes.
 */
#include "runtime/fpu_environment.h"

#include "runtime/extended.h"

namespace runtime {

void start_fpu_environment() {
  if (is_pc98_keyboard()) apply_fpu_mask_override();
  reset_fpu();
  start_extended_arithmetic();
}

}  // namespace runtime
