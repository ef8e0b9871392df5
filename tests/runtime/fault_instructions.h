#pragma once
// The faults of commit_fault that one instruction of the processor commits, from the
// processor's own file. They are instructions, not undefined behaviour that a compiler or
// a sanitizer would act on first. A fault the processor has no instruction for is absent.

namespace fault_instructions {

struct NamedFault {
  const char* name;
  void (*commit)();
};

extern const NamedFault INSTRUCTION_FAULTS[];
extern const int INSTRUCTION_FAULT_COUNT;

}  // namespace fault_instructions
