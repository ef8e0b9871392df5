// AArch64 reports an instruction that user mode may not run as an undefined instruction,
// never as the general-protection fault that this test tells apart on x86.
#include "platform/linux/privileged_instruction.h"

namespace platform {

bool is_privileged_instruction(const std::uint8_t*) { return false; }

}  // namespace platform
