// Without an x87 unit the reset is the software arithmetic's: its exception flags cleared,
// as the unit's reset clears the unit's. The processor's own floating-point state is left
// as the kernel starts it (round to nearest, no trap): the run computes nothing with it.
#include "runtime/fpu_environment.h"
#include "softfloat/exception_flags.h"

namespace runtime {

void reset_fpu() { softfloat::clear_exception_flags(); }

}  // namespace runtime
