// The faults of 32-bit ARM instructions, in ARM and in Thumb code. ARM has no division that
// traps: the compiler calls the run-time ABI's division routine, which calls
// __aeabi_idiv0 for a zero divisor. An instruction that user mode may not run is an
// undefined one, or does nothing.
#include <cstdint>

#include "tests/runtime/fault_instructions.h"

extern "C" int __aeabi_idiv(int dividend, int divisor);

namespace fault_instructions {

namespace {

// As the compiler divides where the processor has no divide instruction.
void integer_divide_by_zero() {
  volatile int divisor = 0;
  __aeabi_idiv(1, divisor);
}

void store_through(std::uintptr_t address) {
  const std::uint32_t one = 1;
  asm volatile("str %0, [%1]" : : "r"(one), "r"(address) : "memory");
}

void access_violation() { store_through(0); }

void illegal_instruction() { asm volatile("udf #0"); }

}  // namespace

const NamedFault INSTRUCTION_FAULTS[] = {
    {"integer-divide-by-zero", integer_divide_by_zero},
    {"access-violation", access_violation},
    {"illegal-instruction", illegal_instruction},
};
const int INSTRUCTION_FAULT_COUNT = sizeof INSTRUCTION_FAULTS / sizeof INSTRUCTION_FAULTS[0];

}  // namespace fault_instructions
