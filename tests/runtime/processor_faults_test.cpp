// Each fault committed by a real process that started the run-time as the program does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <regex>
#include <string>

#include "tests/support/run_binary.h"

namespace {

using test_support::RunOptions;
using test_support::RunResult;

struct FaultRun {
  const char* fault;
  int number;            // the exit status; 0: the run goes on and ends normally
  bool in_program_code;  // the location is an instruction of the executable itself
  // Empty where the row holds, else why not; nullptr: on every processor.
  std::string (*unavailable)() = nullptr;
};

struct Absence {
  const char* family;  // TEST_PROCESSOR_FAMILY
  const char* reason;
};

// The reason that `absences` gives for this processor; empty where it gives none.
template <std::size_t N>
std::string absence_here(const Absence (&absences)[N]) {
  for (const Absence& absence : absences) {
    if (std::string(TEST_PROCESSOR_FAMILY) == absence.family) return absence.reason;
  }
  return "";
}

constexpr Absence NO_DIVIDE_TRAP[] = {
    {"aarch64", "an AArch64 integer division by zero gives 0 and no fault"},
    {"ppc64", "a POWER integer division by zero gives an undefined quotient and no fault"},
    {"riscv", "a RISC-V integer division by zero gives all ones and no fault"},
};

std::string divide_trap_unavailable() {
  if (std::string(TEST_PROCESSOR_FAMILY) == "mips" && !test_support::emulator_command().empty()) {
    return "qemu-user 7.2 reports the trap of a MIPS division by zero as SIGTRAP, where the "
           "kernel sends SIGFPE";
  }
  return absence_here(NO_DIVIDE_TRAP);
}

std::string x86_privileged_unavailable() {
  if (std::string(TEST_PROCESSOR_FAMILY) == "x86") return "";
  return "an x86 instruction; other processors report their privileged ones as illegal "
         "instructions";
}

std::string x86_segments_unavailable() {
  if (std::string(TEST_PROCESSOR_FAMILY) == "x86") return "";
  return "an x86 instruction; other processors have no segment registers";
}

// Where the processor reports a privileged instruction as one (SIGILL with ILL_PRVOPC).
std::string privileged_opcode_unavailable() {
  const std::string family = TEST_PROCESSOR_FAMILY;
  if (family == "s390x" && !test_support::emulator_command().empty()) {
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
using test_support::arithmetic_faults_unavailable;

constexpr FaultRun FAULT_RUNS[] = {
    {"integer-divide-by-zero", 200, true, divide_trap_unavailable},
    {"float-divide-by-zero", 200, true, arithmetic_faults_unavailable},
    {"float-overflow", 205, true, arithmetic_faults_unavailable},
    {"float-invalid-operation", 207, true, arithmetic_faults_unavailable},
    {"access-violation", 216, true},
    {"non-canonical-access", 216, true, non_canonical_unavailable},
    {"bad-segment-load", 216, true, x86_segments_unavailable},
    {"stack-overflow", 202, true},
    {"illegal-instruction", 255, true},
    {"privileged-instruction", 218, true, privileged_opcode_unavailable},
    {"hlt", 218, true, x86_privileged_unavailable},
    {"cli", 218, true, x86_privileged_unavailable},
    {"control-c", 217, false},  // arrives inside the C library's kill()
    {"sigsegv-sent", 255, false},
    {"broken-pipe", 232, true},  // the pipe's error number, located after the check
    {"float-inexact-result", 0, true},
    {"float-underflow", 0, true},
    {"float-denormal-operand", 0, true},
};

const std::regex MESSAGE_LINE("Runtime error ([ 0-9]{3}) at ([0-9A-F]{8})\r\n");

RunResult commit(const std::string& fault, const std::string& where = {}) {
  const test_support::ScratchDir dir;
  RunOptions options;
  options.arguments = {fault};
  if (!where.empty()) options.arguments.push_back(where);
  return test_support::run_binary(COMMIT_FAULT_BINARY, dir.path(), options);
}

std::uint64_t binary_size() {
  struct stat status;
  return stat(COMMIT_FAULT_BINARY, &status) == 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
}

// The message line, its number and its location; the location must be non-zero.
void expect_message(const RunResult& result, int number, bool in_program_code) {
  std::smatch line;
  ASSERT_TRUE(std::regex_match(result.standard_output, line, MESSAGE_LINE))
      << '"' << result.standard_output << '"';
  EXPECT_EQ(std::stoi(line[1].str()), number);
  const std::uint64_t location = std::stoull(line[2].str(), nullptr, 16);
  EXPECT_NE(location, 0u);
  if (in_program_code) {
    EXPECT_LT(location, binary_size());
  }
}

// Shown by its name in the test's name.
void PrintTo(const FaultRun& run, std::ostream* out) { *out << run.fault; }

class EachFault : public testing::TestWithParam<FaultRun> {};

TEST_P(EachFault, EndsTheRunWithItsNumber) {
  const FaultRun& run = GetParam();
  if (const std::string reason = run.unavailable ? run.unavailable() : ""; !reason.empty()) {
    GTEST_SKIP() << reason;
  }
  const RunResult result = commit(run.fault);

  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_status, run.number);
  EXPECT_EQ(result.standard_error, "");
  if (run.number == 0) {
    EXPECT_EQ(result.standard_output, "");
  } else {
    expect_message(result, run.number, run.in_program_code);
  }
}

std::string fault_name(const testing::TestParamInfo<FaultRun>& info) {
  std::string name = info.param.fault;
  for (char& c : name) {
    if (c == '-') c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(ProcessorFaults, EachFault, testing::ValuesIn(FAULT_RUNS), fault_name);

TEST(ProcessorFaults, FaultBeforeTheStatementsEndsTheRunFromTheHandler) {
  const std::string reason = arithmetic_faults_unavailable();
  if (!reason.empty()) GTEST_SKIP() << reason;
  const RunResult result = commit("float-invalid-operation", "before-frame");

  EXPECT_EQ(result.exit_status, 207);
  expect_message(result, 207, true);
}

TEST(ProcessorFaults, RemovedHandlerLeavesFaultsToTheSystem) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own fault handlers were installed before ours";
#endif
  struct Removed {
    const char* fault;
    int signal;
  };
  constexpr Removed REMOVED[] = {{"access-violation", SIGSEGV}, {"control-c", SIGINT}};
  for (const Removed& run : REMOVED) {
    SCOPED_TRACE(run.fault);
    const RunResult result = commit(run.fault, "after-removal");
    EXPECT_EQ(result.signal, run.signal);
    EXPECT_EQ(result.standard_output, "");
  }
}

// The handler declines the SIGFPE, puts the previous action back and raises the signal
// again, for the x87 unit's fault and for the software arithmetic's alike.
TEST(ProcessorFaults, RemovedHandlerLeavesFloatingPointFaultsToTheSystem) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own fault handlers were installed before ours";
#endif
  if (!test_support::emulator_command().empty()) {
    GTEST_SKIP() << "qemu-user itself crashes when a handler raises SIGFPE again";
  }
  const RunResult result = commit("float-invalid-operation", "after-removal");
  EXPECT_EQ(result.signal, SIGFPE);
  EXPECT_EQ(result.standard_output, "");
}

}  // namespace
