// The faults on Linux: signals, mapped onto the fault table by their meaning. A location
// is an offset into the executable.
#include <sys/stat.h>

#include <csignal>
#include <cstddef>
#include <string>

#include "tests/runtime/fault_runs.h"
#include "tests/support/run_binary.h"

namespace fault_runs {

namespace {

constexpr char X86_PRIVILEGED[] =
    "an x86 instruction; other processors report their privileged ones as illegal instructions";
constexpr char X86_SEGMENTS[] = "an x86 instruction; other processors have no segment registers";

// Where a row cannot hold on a family of processors, and why.
struct Absence {
  const char* family;  // TEST_PROCESSOR_FAMILY
  const char* reason;
};

template <std::size_t N>
std::string absence_here(const Absence (&absences)[N]) {
  for (const Absence& absence : absences) {
    if (std::string(TEST_PROCESSOR_FAMILY) == absence.family) return absence.reason;
  }
  return "";
}

bool emulated() { return !test_support::emulator_command().empty(); }

constexpr Absence NO_DIVIDE_TRAP[] = {
    {"aarch64", "an AArch64 integer division by zero gives 0 and no fault"},
    {"ppc64", "a POWER integer division by zero gives an undefined quotient and no fault"},
    {"riscv", "a RISC-V integer division by zero gives all ones and no fault"},
};

std::string divide_trap_unavailable() {
  if (std::string(TEST_PROCESSOR_FAMILY) == "mips" && emulated()) {
    return "qemu-user 7.2 reports the trap of a MIPS division by zero as SIGTRAP, where the "
           "kernel sends SIGFPE";
  }
  return absence_here(NO_DIVIDE_TRAP);
}

// Where the processor tells a privileged instruction from an illegal one (ILL_PRVOPC).
std::string privileged_opcode_unavailable() {
  const std::string family = TEST_PROCESSOR_FAMILY;
  if (family == "s390x" && emulated()) {
    return "qemu-s390x reports a privileged operation as an illegal one";
  }
  if (family == "s390x" || family == "ppc64") return "";
  if (family == "x86") return "x86 reports it as a general-protection fault: see hlt and cli";
  return "this processor reports a privileged instruction as an illegal one";
}

constexpr Absence NO_NON_CANONICAL_ACCESS[] = {
    {"mips", "MIPS reports an access to the kernel's segment as an address error (SIGBUS)"},
};

std::string non_canonical_unavailable() {
  if (sizeof(void*) < 8) return "every 32-bit address is canonical";
  return absence_here(NO_NON_CANONICAL_ACCESS);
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
    {"integer-divide-by-zero", 200, true, nullptr, divide_trap_unavailable},
    {"float-divide-by-zero", 200, true, nullptr, arithmetic_faults_unavailable},
    {"float-overflow", 205, true, nullptr, arithmetic_faults_unavailable},
    {"float-invalid-operation", 207, true, nullptr, arithmetic_faults_unavailable},
    {"access-violation", 216, true, nullptr},
    {"non-canonical-access", 216, true, nullptr, non_canonical_unavailable},
    {"bad-segment-load", 216, true, X86_SEGMENTS},
    {"stack-overflow", 202, true, nullptr},
    {"illegal-instruction", 255, true, nullptr},
    {"privileged-instruction", 218, true, nullptr, privileged_opcode_unavailable},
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
// SIGFPE of the x87 unit's fault and of the software arithmetic's alike. A control-C is let
// go instead: the process is at its end, and ends with its own status.
const UnhandledRun UNHANDLED_RUNS[] = {
    {"access-violation", SIGSEGV, -1, raised_again_unavailable},
    {"control-c", 0, 0},
    {"float-invalid-operation", SIGFPE, -1, floating_point_raised_again_unavailable},
};
const int UNHANDLED_RUN_COUNT = sizeof UNHANDLED_RUNS / sizeof UNHANDLED_RUNS[0];

bool lies_in_image(std::uint64_t location) {
  struct stat status;
  return stat(COMMIT_FAULT_BINARY, &status) == 0 &&
         location < static_cast<std::uint64_t>(status.st_size);
}

}  // namespace fault_runs
