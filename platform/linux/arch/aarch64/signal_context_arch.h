#pragma once
// Where an AArch64 signal context holds the interrupted instruction and stack pointer.
#include <ucontext.h>

#include <cstdint>

namespace platform::kernel {

inline std::uintptr_t interrupted_instruction(const mcontext_t& machine) {
  return static_cast<std::uintptr_t>(machine.pc);
}
inline std::uintptr_t interrupted_stack_pointer(const mcontext_t& machine) {
  return static_cast<std::uintptr_t>(machine.sp);
}

// How far below the stack pointer the code may write: no red zone, but a frame is opened
// by a store pair that moves the stack pointer down by up to 512 bytes as it writes, and
// the fault reports the stack pointer from before it.
constexpr std::uintptr_t WRITES_BELOW_STACK_POINTER = 512 + 64;

}  // namespace platform::kernel
