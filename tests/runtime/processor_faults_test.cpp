// Each fault committed by a real process that started the run-time as the program does:
// the fault reaches the handler, and the run ends with the fault's number, located at the
// address the system gives. The rows are each system's own (fault_runs_<system>.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <ostream>
#include <regex>
#include <string>

#include "tests/runtime/fault_runs.h"
#include "tests/support/run_binary.h"

namespace {

using test_support::RunOptions;
using test_support::RunResult;

using fault_runs::FaultRun;

const std::regex MESSAGE_LINE("Runtime error ([ 0-9]{3}) at ([0-9A-F]{8})\r\n");

RunResult commit(const std::string& fault, const std::string& where = {}) {
  const test_support::ScratchDir dir;
  RunOptions options;
  options.arguments = {fault};
  if (!where.empty()) options.arguments.push_back(where);
  return test_support::run_binary(COMMIT_FAULT_BINARY, dir.path(), options);
}

// The message line, its number and its location: non-zero, and inside the image when the
// fault is the program's own instruction.
void expect_message(const RunResult& result, int number, bool in_program_code) {
  std::smatch line;
  ASSERT_TRUE(std::regex_match(result.standard_output, line, MESSAGE_LINE))
      << '"' << result.standard_output << '"';
  EXPECT_EQ(std::stoi(line[1].str()), number);
  const std::uint64_t location = std::stoull(line[2].str(), nullptr, 16);
  EXPECT_NE(location, 0u);
  if (in_program_code) {
    EXPECT_TRUE(fault_runs::lies_in_image(location)) << std::hex << location;
  }
}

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

  EXPECT_FALSE(result.hung);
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

INSTANTIATE_TEST_SUITE_P(ProcessorFaults, EachFault, testing::ValuesIn(fault_runs::FAULT_RUNS,
                                          fault_runs::FAULT_RUNS + fault_runs::FAULT_RUN_COUNT), fault_name);

TEST(ProcessorFaults, FaultBeforeTheStatementsEndsTheRunFromTheHandler) {
  const std::string reason = test_support::arithmetic_faults_unavailable();
  if (!reason.empty()) GTEST_SKIP() << reason;
  const RunResult result = commit("float-invalid-operation", "before-frame");

  EXPECT_EQ(result.exit_status, 207);
  expect_message(result, 207, true);
}

// Taken off by shut_down's removal, the handler sees nothing more: the system ends the run
// as it ends it for a fault without a handler, and no message is written.
TEST(ProcessorFaults, RemovedHandlerLeavesFaultsToTheSystem) {
  for (int i = 0; i < fault_runs::UNHANDLED_RUN_COUNT; ++i) {
    const fault_runs::UnhandledRun& run = fault_runs::UNHANDLED_RUNS[i];
    SCOPED_TRACE(run.fault);
    if (const std::string reason = run.unavailable ? run.unavailable() : ""; !reason.empty()) {
      std::cout << "skipped " << run.fault << ": " << reason << '\n';
      continue;
    }
    const RunResult result = commit(run.fault, "after-removal");
    EXPECT_EQ(result.signal, run.signal);
    EXPECT_EQ(result.exit_status, run.exit_status);
    EXPECT_EQ(result.standard_output, "");
  }
}

}  // namespace
