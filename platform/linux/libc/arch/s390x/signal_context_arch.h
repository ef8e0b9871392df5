#pragma once
// Where an s390x signal context holds the interrupted instruction and stack pointer: the
// address of the program status word, and general register 15. The address is that of the
// faulting instruction for an access fault, of the next one for a divide exception.
#include <ucontext.h>

#include <cstdint>

namespace platform::kernel {

inline std::uintptr_t interrupted_instruction(const mcontext_t& machine) {
  return static_cast<std::uintptr_t>(machine.psw.addr);
}
inline std::uintptr_t interrupted_stack_pointer(const mcontext_t& machine) {
  return static_cast<std::uintptr_t>(machine.gregs[15]);
}

// How far below the stack pointer a fault may be reported: the code writes no further than
// 64 bytes below it (no red zone, and a new frame's registers are saved above the stack
// pointer once it has moved), but the processor names only the page of a fault, whose
// first byte the kernel reports.
constexpr std::uintptr_t FAULT_PAGE_SIZE = 4096;
constexpr std::uintptr_t WRITES_BELOW_STACK_POINTER = FAULT_PAGE_SIZE + 64;

}  // namespace platform::kernel
