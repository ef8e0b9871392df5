// Each fault committed by a real process that started the run-time as the program does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>

#include <cstdint>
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
};

constexpr FaultRun FAULT_RUNS[] = {
    {"integer-divide-by-zero", 200, true},
    {"float-divide-by-zero", 200, true},
    {"float-overflow", 205, true},
    {"float-invalid-operation", 207, true},
    {"access-violation", 216, true},
    {"non-canonical-access", 216, true},
    {"stack-overflow", 202, true},
    {"illegal-instruction", 255, true},
    {"hlt", 218, true},
    {"cli", 218, true},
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

TEST(ProcessorFaults, EachEndsTheRunWithItsNumber) {
  for (const FaultRun& run : FAULT_RUNS) {
    SCOPED_TRACE(run.fault);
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
}

TEST(ProcessorFaults, FaultBeforeTheStatementsEndsTheRunFromTheHandler) {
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
  constexpr Removed REMOVED[] = {
      {"access-violation", SIGSEGV}, {"float-invalid-operation", SIGFPE}, {"control-c", SIGINT}};
  for (const Removed& run : REMOVED) {
    SCOPED_TRACE(run.fault);
    const RunResult result = commit(run.fault, "after-removal");
    EXPECT_EQ(result.signal, run.signal);
    EXPECT_EQ(result.standard_output, "");
  }
}

}  // namespace
