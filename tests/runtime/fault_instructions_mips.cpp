// The faults of MIPS instructions, in the o32 and n64 ABIs. The divide instruction gives no
// fault of its own: the compiler follows it by a trap if the divisor is zero, with the code
// that the kernel reports as an integer division by zero. An instruction that user mode
// may not run is a reserved one. An access to the kernel's segment is an address error,
// which the kernel reports as a bus error: it has no row of its own here.
#include <cstdint>

#include "tests/runtime/fault_instructions.h"

namespace fault_instructions {

namespace {

// As the compiler divides.
void integer_divide_by_zero() {
  const int dividend = 1;
  const int divisor = 0;
  asm volatile(
      "div $zero, %0, %1\n\t"
      "teq %1, $zero, 7"
      :
      : "r"(dividend), "r"(divisor));
}

void store_through(std::uintptr_t address) {
  asm volatile("sw $zero, 0(%0)" : : "r"(address) : "memory");
}

void access_violation() { store_through(0); }

// A reserved instruction in every revision of the architecture.
void illegal_instruction() { asm volatile(".word 0x04170000"); }

}  // namespace

const NamedFault INSTRUCTION_FAULTS[] = {
    {"integer-divide-by-zero", integer_divide_by_zero},
    {"access-violation", access_violation},
    {"illegal-instruction", illegal_instruction},
};
const int INSTRUCTION_FAULT_COUNT = sizeof INSTRUCTION_FAULTS / sizeof INSTRUCTION_FAULTS[0];

}  // namespace fault_instructions
