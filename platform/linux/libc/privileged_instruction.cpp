// The processors of the C-library path report an instruction that user mode may not run
// as an illegal one (SIGILL, with ILL_PRVOPC where the processor tells it apart), never as
// the general-protection fault that only x86 gives and this test tells apart.
#include "platform/linux/privileged_instruction.h"

namespace platform {

bool is_privileged_instruction(const std::uint8_t*) { return false; }

}  // namespace platform
