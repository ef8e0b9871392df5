// Each fault committed by a real Windows process that started the run-time as the program
// does: the exception reaches the handler of the main thread's chain, and the run ends
// with the fault's number, located at the address the system gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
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
};

constexpr FaultRun FAULT_RUNS[] = {
    {"integer-divide-by-zero", 200, true},
    {"float-divide-by-zero", 200, true},
    {"float-overflow", 205, true},
    {"float-invalid-operation", 207, true},
    {"access-violation", 216, true},
    {"stack-overflow", 202, true},
    {"illegal-instruction", 255, true},
    {"hlt", 218, true},
    {"cli", 218, true},
    {"breakpoint-raised", 255, false},  // raised inside the system's RaiseException
    {"broken-pipe", 232, true},         // the pipe's error number, located after the check
    {"float-inexact-result", 0, true},
    {"float-underflow", 0, true},
    {"float-denormal-operand", 0, true},
};

constexpr std::uint64_t PREFERRED_BASE = 0x00400000;

const std::regex MESSAGE_LINE("Runtime error ([ 0-9]{3}) at ([0-9A-F]{8})\r\n");

RunResult commit(const std::string& fault, const std::string& where = {}) {
  const test_support::ScratchDir dir;
  RunOptions options;
  options.arguments = {fault};
  if (!where.empty()) options.arguments.push_back(where);
  return test_support::run_binary(COMMIT_FAULT_BINARY, dir.path(), options);
}

// The message line, its number and its location: an address, inside the image when the
// fault is the program's own instruction.
void expect_message(const RunResult& result, int number, bool in_program_code) {
  std::smatch line;
  ASSERT_TRUE(std::regex_match(result.standard_output, line, MESSAGE_LINE))
      << '"' << result.standard_output << '"';
  EXPECT_EQ(std::stoi(line[1].str()), number);
  const std::uint64_t location = std::stoull(line[2].str(), nullptr, 16);
  EXPECT_NE(location, 0u);
  if (in_program_code) {
    EXPECT_GT(location, PREFERRED_BASE);
    EXPECT_LT(location, PREFERRED_BASE + std::filesystem::file_size(COMMIT_FAULT_BINARY));
  }
}

void PrintTo(const FaultRun& run, std::ostream* out) { *out << run.fault; }

class EachFault : public testing::TestWithParam<FaultRun> {};

TEST_P(EachFault, EndsTheRunWithItsNumber) {
  const FaultRun& run = GetParam();
  const RunResult result = commit(run.fault);

  EXPECT_FALSE(result.hung);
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
  const RunResult result = commit("float-invalid-operation", "before-frame");

  EXPECT_EQ(result.exit_status, 207);
  expect_message(result, 207, true);
}

// Taken off the chain by shut_down's removal, the handler sees nothing more: the system
// ends the process with the exception's code, and no message is written.
TEST(ProcessorFaults, RemovedHandlerLeavesFaultsToTheSystem) {
  constexpr std::uint32_t ACCESS_VIOLATION = 0xC0000005;
  const RunResult result = commit("access-violation", "after-removal");

  EXPECT_EQ(static_cast<std::uint32_t>(result.exit_status), ACCESS_VIOLATION);
  EXPECT_EQ(result.standard_output, "");
}

}  // namespace
