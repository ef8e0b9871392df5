#pragma once
// Where a RISC-V signal context holds the interrupted instruction and stack pointer: the pc
// and register x2 of the saved general registers.
#include <ucontext.h>

#include <cstdint>

namespace platform::kernel {

inline std::uintptr_t interrupted_instruction(const mcontext_t& machine) {
  return static_cast<std::uintptr_t>(machine.__gregs[REG_PC]);
}
inline std::uintptr_t interrupted_stack_pointer(const mcontext_t& machine) {
  return static_cast<std::uintptr_t>(machine.__gregs[REG_SP]);
}

// How far below the stack pointer the code may write: no red zone, and a new frame's
// registers are saved above the stack pointer once it has moved; 64 for good measure.
constexpr std::uintptr_t WRITES_BELOW_STACK_POINTER = 64;

}  // namespace platform::kernel
