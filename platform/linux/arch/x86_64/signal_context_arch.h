#pragma once
// Where an x86-64 signal context holds the interrupted instruction and stack pointer.
#include <ucontext.h>

#include <cstdint>

namespace platform::kernel {

inline std::uintptr_t interrupted_instruction(const mcontext_t& machine) {
  return static_cast<std::uintptr_t>(machine.gregs[REG_RIP]);
}
inline std::uintptr_t interrupted_stack_pointer(const mcontext_t& machine) {
  return static_cast<std::uintptr_t>(machine.gregs[REG_RSP]);
}

// How far below the stack pointer the code may write: the red zone of 128 bytes, and 64
// for the pushes and the call of a frame being set up.
constexpr std::uintptr_t WRITES_BELOW_STACK_POINTER = 128 + 64;

}  // namespace platform::kernel
