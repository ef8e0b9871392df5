// The faults of s390x instructions. Its divide instructions trap on a zero divisor; a
// privileged instruction in problem state is a privileged-operation exception.
#include <cstdint>

#include "tests/runtime/fault_instructions.h"

namespace fault_instructions {

namespace {

// DSGR divides the odd register of an even-odd pair and leaves the remainder in the even one.
void integer_divide_by_zero() {
  register long remainder asm("r2") = 0;
  register long quotient asm("r3") = 1;
  const long divisor = 0;
  asm volatile("dsgr %0, %2" : "+r"(remainder), "+r"(quotient) : "r"(divisor));
}

void store_through(std::uintptr_t address) {
  asm volatile("mvhi 0(%0), 1" : : "a"(address) : "memory");
}

void access_violation() { store_through(0); }

// Far above any address that the kernel gives a process.
void non_canonical_access() { store_through(0x8000'0000'0000'0000); }

// Operation code 0x00 is none.
void illegal_instruction() { asm volatile(".hword 0x0000"); }

// Inserts a storage key: the supervisor's alone.
void privileged_instruction() { asm volatile("iske %%r1, %%r2" : : : "r1"); }

}  // namespace

const NamedFault INSTRUCTION_FAULTS[] = {
    {"integer-divide-by-zero", integer_divide_by_zero},
    {"access-violation", access_violation},
    {"non-canonical-access", non_canonical_access},
    {"illegal-instruction", illegal_instruction},
    {"privileged-instruction", privileged_instruction},
};
const int INSTRUCTION_FAULT_COUNT = sizeof INSTRUCTION_FAULTS / sizeof INSTRUCTION_FAULTS[0];

}  // namespace fault_instructions
