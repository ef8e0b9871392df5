// The faults on Linux: signals, mapped onto the fault table by their meaning. A location
// is an offset into the executable.
#include <sys/stat.h>

#include <csignal>

#include "tests/runtime/fault_runs.h"
#include "tests/support/run_binary.h"

namespace fault_runs {

namespace {

constexpr char NO_DIVIDE_TRAP[] = "an AArch64 integer division by zero gives 0 and no fault";
constexpr char X86_PRIVILEGED[] =
    "an x86 instruction; AArch64 reports its privileged ones as undefined instructions";
constexpr char X86_SEGMENTS[] = "an x86 instruction; AArch64 has no segment registers";

std::string non_canonical_unavailable() {
  return sizeof(void*) < 8 ? "every 32-bit address is canonical" : "";
}

std::string raised_again_unavailable() {
#if defined(__SANITIZE_ADDRESS__)
  return "the address sanitizer's own fault handlers were installed before ours";
#endif
  return "";
}

std::string floating_point_raised_again_unavailable() {
  if (std::string reason = raised_again_unavailable(); !reason.empty()) return reason;
  if (std::string reason = test_support::arithmetic_faults_unavailable(); !reason.empty()) {
    return reason;
  }
  if (!test_support::emulator_command().empty()) {
    return "qemu-user itself crashes when a handler raises SIGFPE again";
  }
  return "";
}

using test_support::arithmetic_faults_unavailable;

}  // namespace

const FaultRun FAULT_RUNS[] = {
    {"integer-divide-by-zero", 200, true, NO_DIVIDE_TRAP},
    {"float-divide-by-zero", 200, true, nullptr, arithmetic_faults_unavailable},
    {"float-overflow", 205, true, nullptr, arithmetic_faults_unavailable},
    {"float-invalid-operation", 207, true, nullptr, arithmetic_faults_unavailable},
    {"access-violation", 216, true, nullptr},
    {"non-canonical-access", 216, true, nullptr, non_canonical_unavailable},
    {"bad-segment-load", 216, true, X86_SEGMENTS},
    {"stack-overflow", 202, true, nullptr},
    {"illegal-instruction", 255, true, nullptr},
    {"hlt", 218, true, X86_PRIVILEGED},
    {"cli", 218, true, X86_PRIVILEGED},
    {"control-c", 217, false, nullptr},  // arrives inside the C library's kill()
    {"sigsegv-sent", 255, false, nullptr},
    {"broken-pipe", 232, true, nullptr},  // the pipe's error number, located after the check
    {"float-inexact-result", 0, true, nullptr},
    {"float-underflow", 0, true, nullptr},
    {"float-denormal-operand", 0, true, nullptr},
};
const int FAULT_RUN_COUNT = sizeof FAULT_RUNS / sizeof FAULT_RUNS[0];

// The handler declines the signal, puts the previous action back and raises it again; the
// SIGFPE of the x87 unit's fault and of the software arithmetic's alike.
const UnhandledRun UNHANDLED_RUNS[] = {
    {"access-violation", SIGSEGV, -1, raised_again_unavailable},
    {"control-c", SIGINT, -1, raised_again_unavailable},
    {"float-invalid-operation", SIGFPE, -1, floating_point_raised_again_unavailable},
};
const int UNHANDLED_RUN_COUNT = sizeof UNHANDLED_RUNS / sizeof UNHANDLED_RUNS[0];

bool lies_in_image(std::uint64_t location) {
  struct stat status;
  return stat(COMMIT_FAULT_BINARY, &status) == 0 &&
         location < static_cast<std::uint64_t>(status.st_size);
}

}  // namespace fault_runs
