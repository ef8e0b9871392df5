#pragma once
// Where a 32-bit ARM signal context holds the interrupted instruction and stack pointer, in
// either ABI and in Thumb code as in ARM code.
#include <ucontext.h>

#include <cstdint>

namespace platform::kernel {

inline std::uintptr_t interrupted_instruction(const mcontext_t& machine) {
  return static_cast<std::uintptr_t>(machine.arm_pc);
}
inline std::uintptr_t interrupted_stack_pointer(const mcontext_t& machine) {
  return static_cast<std::uintptr_t>(machine.arm_sp);
}

// How far below the stack pointer the code may write: no red zone, but a push writes
// below it before it moves, up to 64 bytes of core registers, and a push of the
// floating-point registers up to 128 more.
constexpr std::uintptr_t WRITES_BELOW_STACK_POINTER = 64 + 128;

}  // namespace platform::kernel
