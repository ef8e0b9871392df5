// The faults of x86 instructions, in 64-bit and in 32-bit code.
#include <cstdint>

#include "tests/runtime/fault_instructions.h"

namespace fault_instructions {

namespace {

void integer_divide_by_zero() {
  asm volatile(
      "xorl %%ecx, %%ecx\n\t"
      "movl $1, %%eax\n\t"
      "cltd\n\t"
      "idivl %%ecx"
      :
      :
      : "eax", "ecx", "edx");
}

void store_through(std::uintptr_t address) {
  asm volatile("movl $1, (%0)" : : "r"(address) : "memory");
}

void access_violation() { store_through(0); }

#if defined(__x86_64__)
// A general-protection fault that is no privileged instruction. 32-bit code has no
// address that is not canonical.
void non_canonical_access() { store_through(0x8000'0000'0000'0000); }
#endif

// A general-protection fault of an ordinary instruction in either mode: a data segment
// register loaded with a selector of a local descriptor table that the process lacks.
void bad_segment_load() {
  constexpr std::uint16_t MISSING_SELECTOR = 0xFFFF;
  asm volatile("movw %w0, %%ds" : : "r"(MISSING_SELECTOR));
}

void illegal_instruction() { asm volatile("ud2"); }
void halt() { asm volatile("hlt"); }
void clear_interrupts() { asm volatile("cli"); }

}  // namespace

const NamedFault INSTRUCTION_FAULTS[] = {
    {"integer-divide-by-zero", integer_divide_by_zero},
    {"access-violation", access_violation},
#if defined(__x86_64__)
    {"non-canonical-access", non_canonical_access},
#endif
    {"bad-segment-load", bad_segment_load},
    {"illegal-instruction", illegal_instruction},
    {"hlt", halt},
    {"cli", clear_interrupts},
};
const int INSTRUCTION_FAULT_COUNT = sizeof INSTRUCTION_FAULTS / sizeof INSTRUCTION_FAULTS[0];

}  // namespace fault_instructions
