#pragma once
// The faults of commit_fault that the system sends or reports, from the system's own file.
#include "tests/runtime/fault_instructions.h"

namespace system_faults {

extern const fault_instructions::NamedFault SYSTEM_FAULTS[];
extern const int SYSTEM_FAULT_COUNT;

// Makes a stack overflow come soon, where the main stack could be unlimited.
void limit_stack();

}  // namespace system_faults
