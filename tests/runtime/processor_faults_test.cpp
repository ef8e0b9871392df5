// Each fault committed by a real process that started the run-time as the program does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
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
  const char* x86_only;  // why the row holds on x86 only; nullptr: on every processor
  // Empty where the row holds, else why not; nullptr: wherever x86_only allows.
  std::string (*unavailable)() = nullptr;
};

constexpr char NO_DIVIDE_TRAP[] = "an AArch64 integer division by zero gives 0 and no fault";
constexpr char X86_PRIVILEGED[] =
    "an x86 instruction; AArch64 reports its privileged ones as undefined instructions";
constexpr char X86_SEGMENTS[] = "an x86 instruction; AArch64 has no segment registers";

std::string non_canonical_unavailable() {
  return sizeof(void*) < 8 ? "every 32-bit address is canonical" : "";
}
using test_support::arithmetic_faults_unavailable;

constexpr FaultRun FAULT_RUNS[] = {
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
  if (run.x86_only != nullptr && std::string(TEST_PROCESSOR_FAMILY) != "x86") {
    GTEST_SKIP() << run.x86_only;
  }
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
  if (const std::string reason = arithmetic_faults_unavailable(); !reason.empty()) {
    GTEST_SKIP() << reason;
  }
  if (!test_support::emulator_command().empty()) {
    GTEST_SKIP() << "qemu-user itself crashes when a handler raises SIGFPE again";
  }
  const RunResult result = commit("float-invalid-operation", "after-removal");
  EXPECT_EQ(result.signal, SIGFPE);
  EXPECT_EQ(result.standard_output, "");
}

}  // namespace
