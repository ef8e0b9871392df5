#pragma once
// Where a MIPS signal context holds the interrupted instruction and stack pointer, in the
// o32 and n64 ABIs alike: the pc, and register 29 of the saved general registers.
#include <ucontext.h>

#include <cstdint>

namespace platform::kernel {

inline std::uintptr_t interrupted_instruction(const mcontext_t& machine) {
  return static_cast<std::uintptr_t>(machine.pc);
}
inline std::uintptr_t interrupted_stack_pointer(const mcontext_t& machine) {
  constexpr int STACK_POINTER_REGISTER = 29;
  return static_cast<std::uintptr_t>(machine.gregs[STACK_POINTER_REGISTER]);
}

// How far below the stack pointer the code may write: no red zone, and a new frame's
// registers are saved above the stack pointer once it has moved; 64 for good measure.
constexpr std::uintptr_t WRITES_BELOW_STACK_POINTER = 64;

}  // namespace platform::kernel
