/*
 * Commits processor faults with 32-bit x86 instructions, one function per fault, reached through a
 * table that commit_fault searches by name.
 */
#include <cstdint>

#include "tests/runtime/fault_instructions.h"

namespace fault_instructions {

namespace {

void integer_divide_by_zero() {
  // cltd extends eax's sign into edx, so idivl divides 1 by 0.
  asm volatile(
      "xorl %%ecx, %%ecx\n\t"
      "movl $1, %%eax\n\t"
      "cltd\n\t"
      "idivl %%ecx"
      :
      :
      : "eax", "ecx", "edx");
}

void access_violation() { asm volatile("movl $1, 0" : : : "memory"); }
void illegal_instruction() { asm volatile("ud2"); }
// Outside ring 0, hlt raises a general-protection fault.
void halt() { asm volatile("hlt"); }
void clear_interrupts() { asm volatile("cli"); }

}  // namespace

// Names are compared by strcmp, so spelling must match exactly.
const NamedFault INSTRUCTION_FAULTS[] = {
    {"integer-divide-by-zero", integer_divide_by_zero},
    {"access-violation", access_violation},
    {"illegal-instruction", illegal_instruction},
    {"hlt", halt},
    {"cli", clear_interrupts},
};
const int INSTRUCTION_FAULT_COUNT = sizeof INSTRUCTION_FAULTS / sizeof INSTRUCTION_FAULTS[0];

}  // namespace fault_instructions
