#pragma once
// Where a 64-bit POWER signal context holds the interrupted instruction and stack pointer:
// the next instruction address (NIP, register 32 of the saved set) and general register 1.
#include <ucontext.h>

#include <cstdint>

namespace platform::kernel {

inline std::uintptr_t interrupted_instruction(const mcontext_t& machine) {
  return static_cast<std::uintptr_t>(machine.gp_regs[32]);
}
inline std::uintptr_t interrupted_stack_pointer(const mcontext_t& machine) {
  return static_cast<std::uintptr_t>(machine.gp_regs[1]);
}

// How far below the stack pointer the code may write: the 288 bytes that the ABI keeps
// for a function's own use, and a frame that a store with update opens: it writes the
// back chain at the new stack pointer before the pointer moves. Frames of up to 32 KiB
// are allowed for, the largest such a store opens by its own displacement.
constexpr std::uintptr_t WRITES_BELOW_STACK_POINTER = 288 + (std::uintptr_t{32} << 10);

}  // namespace platform::kernel
