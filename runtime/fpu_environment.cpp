#include "runtime/fpu_environment.h"

namespace runtime {

std::uint16_t DEFAULT_FPU_CONTROL = 0x1332;

void start_fpu_environment() {}

}  // namespace runtime
