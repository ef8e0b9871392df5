#pragma once
// Linux on x86 reports a privileged instruction run in user mode as a general-protection
// fault, the same report as an access that no page fault explains (through a
// non-canonical address, for one); only the instruction itself tells the two apart.
// AArch64 has no such report: an instruction that user mode may not run is an undefined
// one there (SIGILL), and no instruction is ever found privileged.
#include <cstdint>

namespace platform {

// True when the instruction at `code` is one that user mode may not run: it would
// need kernel privilege, I/O privilege, or a feature the kernel keeps for itself (UMIP,
// time-stamp and performance counters). Reads only bytes of the instruction, which must
// be readable: it is one the processor has fetched and decoded.
bool is_privileged_instruction(const std::uint8_t* code);

}  // namespace platform
