// Each fault committed by a real process that started the run-time as the program does:
// the fault reaches the handler, and the run ends with the fault's number, located at the
// address the system gives. The rows are each system's own (fault_runs_<system>.cpp).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <iterator>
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
// Gives the location, 0 where the line is no message.
std::uint64_t expect_message_line(const std::string& text, int number, bool in_program_code) {
  std::smatch line;
  EXPECT_TRUE(std::regex_match(text, line, MESSAGE_LINE)) << '"' << text << '"';
  if (line.empty()) return 0;
  EXPECT_EQ(std::stoi(line[1].str()), number);
  const std::uint64_t location = std::stoull(line[2].str(), nullptr, 16);
  EXPECT_NE(location, 0u);
  if (in_program_code) {
    EXPECT_TRUE(fault_runs::lies_in_image(location)) << std::hex << location;
  }
  return location;
}

void expect_message(const RunResult& result, int number, bool in_program_code) {
  expect_message_line(result.standard_output, number, in_program_code);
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

// One process over many directories, each committing the fault that its name names: each
// fault ends its own directory's run with its number, as the first fault of a process
// would. A stack overflow spends the stack's guard page; the next directory's overflow
// must still be one, at the same instruction.
TEST(ProcessorFaults, EachDirectoryOfOneRunTakesItsOwnFault) {
  struct DirectoryFault {
    const char* fault;
    int number;  // 0: the directory's run ends normally
  };
  constexpr DirectoryFault DIRECTORIES[] = {
      {"stack-overflow", 202}, {"stack-overflow", 202},     {"access-violation", 216},
      {"stack-overflow", 202}, {"float-inexact-result", 0}, {"stack-overflow", 202},
  };
  const test_support::ScratchDir dir;
  RunOptions options;
  options.arguments = {"--dirs"};
  for (std::size_t i = 0; i < std::size(DIRECTORIES); ++i) {
    const std::string operand = std::to_string(i) + "/" + DIRECTORIES[i].fault;
    std::filesystem::create_directories(dir.file(operand));
    options.arguments.push_back(operand);
  }
  const RunResult result = test_support::run_binary(COMMIT_FAULT_BINARY, dir.path(), options);

  EXPECT_FALSE(result.hung);
  EXPECT_EQ(result.exit_status, 202);
  EXPECT_EQ(result.standard_error, "");
  std::string rest = result.standard_output;
  std::uint64_t overflow_location = 0;
  for (std::size_t i = 0; i < std::size(DIRECTORIES); ++i) {
    if (DIRECTORIES[i].number == 0) continue;
    const std::string prefix = options.arguments[i + 1] + ": ";
    const std::size_t end = rest.find("\r\n");
    ASSERT_EQ(rest.rfind(prefix, 0), 0u) << '"' << rest << '"';
    ASSERT_NE(end, std::string::npos);
    const std::uint64_t location = expect_message_line(
        rest.substr(prefix.size(), end + 2 - prefix.size()), DIRECTORIES[i].number, true);
    rest.erase(0, end + 2);
    if (DIRECTORIES[i].number != 202) continue;
    if (overflow_location == 0) overflow_location = location;
    EXPECT_EQ(location, overflow_location) << options.arguments[i + 1];
  }
  EXPECT_EQ(rest, "");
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
