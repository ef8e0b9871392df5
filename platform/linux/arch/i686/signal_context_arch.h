#pragma once
// Where a 32-bit x86 signal context holds the interrupted instruction and stack pointer.
#include <ucontext.h>

#include <cstdint>

namespace platform::kernel {

inline std::uintptr_t interrupted_instruction(const mcontext_t& machine) {
  return static_cast<std::uintptr_t>(machine.gregs[REG_EIP]);
}
inline std::uintptr_t interrupted_stack_pointer(const mcontext_t& machine) {
  return static_cast<std::uintptr_t>(machine.gregs[REG_ESP]);
}

// How far below the stack pointer the code may write: no red zone, only the pushes and
// the call of a frame being set up.
constexpr std::uintptr_t WRITES_BELOW_STACK_POINTER = 64;

}  // namespace platform::kernel
