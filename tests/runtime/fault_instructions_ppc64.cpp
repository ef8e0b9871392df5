// The faults of 64-bit POWER instructions. Its divisions by zero give an undefined quotient
// and no fault; a privileged instruction in problem state is reported as one.
#include <cstdint>

#include "tests/runtime/fault_instructions.h"

namespace fault_instructions {

namespace {

void store_through(std::uintptr_t address) {
  const std::uint32_t one = 1;
  asm volatile("stw %0, 0(%1)" : : "r"(one), "b"(address) : "memory");
}

void access_violation() { store_through(0); }

// Far above any address that the kernel gives a process.
void non_canonical_access() { store_through(0x8000'0000'0000'0000); }

// The word 0 is no instruction.
void illegal_instruction() { asm volatile(".long 0"); }

// Reads the machine state register: the supervisor's alone.
void privileged_instruction() {
  std::uint64_t state;
  asm volatile("mfmsr %0" : "=r"(state));
}

}  // namespace

const NamedFault INSTRUCTION_FAULTS[] = {
    {"access-violation", access_violation},
    {"non-canonical-access", non_canonical_access},
    {"illegal-instruction", illegal_instruction},
    {"privileged-instruction", privileged_instruction},
};
const int INSTRUCTION_FAULT_COUNT = sizeof INSTRUCTION_FAULTS / sizeof INSTRUCTION_FAULTS[0];

}  // namespace fault_instructions
