// The faults of RISC-V instructions, in 64-bit and in 32-bit code. A division by zero
// gives all ones and no fault; an instruction that user mode may not run is an illegal one.
#include <cstdint>

#include "tests/runtime/fault_instructions.h"

namespace fault_instructions {

namespace {

void store_through(std::uintptr_t address) {
  asm volatile("sw zero, 0(%0)" : : "r"(address) : "memory");
}

void access_violation() { store_through(0); }

#if __riscv_xlen == 64
// Above the user half of the address space, where no process has pages.
void non_canonical_access() { store_through(0x8000'0000'0000'0000); }
#endif

void illegal_instruction() { asm volatile("unimp"); }

}  // namespace

const NamedFault INSTRUCTION_FAULTS[] = {
    {"access-violation", access_violation},
#if __riscv_xlen == 64
    {"non-canonical-access", non_canonical_access},
#endif
    {"illegal-instruction", illegal_instruction},
};
const int INSTRUCTION_FAULT_COUNT = sizeof INSTRUCTION_FAULTS / sizeof INSTRUCTION_FAULTS[0];

}  // namespace fault_instructions
