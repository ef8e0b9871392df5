// AArch64 has no integer division that traps (a quotient by zero is 0) and none of the
// x86 privileged instructions; an instruction only the kernel may run is undefined here.
#include <cstdint>

#include "tests/runtime/fault_instructions.h"

namespace fault_instructions {

namespace {

void store_through(std::uintptr_t address) {
  asm volatile("str wzr, [%0]" : : "r"(address) : "memory");
}

void access_violation() { store_through(0); }

// An address above the 48 bits of user space: a translation fault like any other.
void non_canonical_access() { store_through(0x8000'0000'0000'0000); }

void illegal_instruction() { asm volatile("udf #0"); }

}  // namespace

const NamedFault INSTRUCTION_FAULTS[] = {
    {"access-violation", access_violation},
    {"non-canonical-access", non_canonical_access},
    {"illegal-instruction", illegal_instruction},
};
const int INSTRUCTION_FAULT_COUNT = sizeof INSTRUCTION_FAULTS / sizeof INSTRUCTION_FAULTS[0];

}  // namespace fault_instructions
