// The faults on Windows: exceptions with the system's own codes. The image loads at its
// preferred base, so a location is an address inside it.
#include <cstdint>
#include <filesystem>

#include "tests/runtime/fault_runs.h"

namespace fault_runs {

const FaultRun FAULT_RUNS[] = {
    {"integer-divide-by-zero", 200, true, nullptr},
    {"float-divide-by-zero", 200, true, nullptr},
    {"float-overflow", 205, true, nullptr},
    {"float-invalid-operation", 207, true, nullptr},
    {"access-violation", 216, true, nullptr},
    {"stack-overflow", 202, true, nullptr},
    {"illegal-instruction", 255, true, nullptr},
    {"hlt", 218, true, nullptr},
    {"cli", 218, true, nullptr},
    {"breakpoint-raised", 255, false, nullptr},  // raised inside the system's RaiseException
    {"broken-pipe", 232, true, nullptr},  // the pipe's error number, located after the check
    {"float-inexact-result", 0, true, nullptr},
    {"float-underflow", 0, true, nullptr},
    {"float-denormal-operand", 0, true, nullptr},
};
const int FAULT_RUN_COUNT = sizeof FAULT_RUNS / sizeof FAULT_RUNS[0];

// Taken off the chain by shut_down's removal, the handler sees nothing more: the system
// ends the process with the exception's code as its status.
constexpr int ACCESS_VIOLATION_STATUS = static_cast<int>(0xC0000005);
const UnhandledRun UNHANDLED_RUNS[] = {
    {"access-violation", 0, ACCESS_VIOLATION_STATUS},
};
const int UNHANDLED_RUN_COUNT = sizeof UNHANDLED_RUNS / sizeof UNHANDLED_RUNS[0];

bool lies_in_image(std::uint64_t location) {
  constexpr std::uint64_t PREFERRED_BASE = 0x00400000;
  return location > PREFERRED_BASE &&
         location < PREFERRED_BASE + std::filesystem::file_size(COMMIT_FAULT_BINARY);
}

}  // namespace fault_runs
