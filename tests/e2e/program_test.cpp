// The real triangle_area run in a scratch directory, as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/area_cases.h"
#include "tests/e2e/program_outcome.h"
#include "tests/support/run_binary.h"

namespace {

using e2e::is_error_line;
using e2e::lines;
using test_support::RunResult;
using test_support::ScratchDir;

// `dir` has to outlive the run, and its files must be written before the call.
RunResult run_in(const ScratchDir& dir, const test_support::RunOptions& options = {}) {
  return test_support::run_binary(test_support::triangle_area_path(), dir.path(), options);
}

// "Runtime error " takes 14 characters, the number 3 and " at " 4, so the digits start at 21. A
// text shorter than that makes substr throw, so assert is_error_line first.
std::string location_of(const std::string& error_line) { return error_line.substr(21, 8); }

TEST(Program, WritesTheAreaAndNothingElse) {
  for (const e2e::AreaCase& c : e2e::AREA_CASES) {
    SCOPED_TRACE(c.name);
    // A fresh directory for each case, so that an "output.txt" left by one case cannot pass for
    // the next one's.
    ScratchDir dir;
    dir.write("input.txt", c.input);
    const RunResult result = run_in(dir);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(result.standard_output, "");
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(dir.read("output.txt"), c.output);
  }
}

TEST(Program, IgnoresItsArguments) {
  ScratchDir dir;
  // The 6.00 fits three x values 0, 3, 0 followed by three y values 4, 0, 0: half of 3 times 4.
  // Read as x, y pairs, the points would lie on one line.
  dir.write("input.txt", lines({"0", "3", "0", "4", "0", "0"}));
  const RunResult result = run_in(dir, {test_support::StandardOutput::captured, {"-h", "x"}});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(dir.read("output.txt"), "    6.00\r\n");
}

TEST(Program, MissingInputEndsWithTwoAndCreatesNoOutput) {
  ScratchDir dir;
  const RunResult result = run_in(dir);
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_TRUE(is_error_line(result.standard_output, 2));
  EXPECT_FALSE(dir.exists("output.txt"));
}

TEST(Program, MalformedValueLeavesAnExistingOutputAsItWas) {
  ScratchDir dir;
  // "12abc" starts with valid digits, so a reader that stopped at the first bad character would
  // accept it as 12.
  dir.write("input.txt", lines({"1", "2", "12abc", "4"}));
  dir.write("output.txt", "previous\r\n");
  const RunResult result = run_in(dir);
  EXPECT_EQ(result.exit_status, 106);
  EXPECT_TRUE(is_error_line(result.standard_output, 106));
  EXPECT_EQ(dir.read("output.txt"), "previous\r\n");
}

TEST(Program, OutputThatCannotBeCreatedIsAccessDenied) {
  ScratchDir dir;
  dir.write("input.txt", lines({"0", "3", "0", "4", "0", "0"}));
  // Opening a directory for writing fails even for root, whom permission bits would not stop.
  ASSERT_TRUE(std::filesystem::create_directory(dir.file("output.txt")));
  const RunResult result = run_in(dir);
  EXPECT_EQ(result.exit_status, 5);
  EXPECT_TRUE(is_error_line(result.standard_output, 5));
}

TEST(Program, InputThatIsADirectoryIsAccessDenied) {
  ScratchDir dir;
  // Linux lets a directory be opened for reading, so a successful open does not yet prove the
  // input usable.
  ASSERT_TRUE(std::filesystem::create_directory(dir.file("input.txt")));
  const RunResult result = run_in(dir);
  EXPECT_EQ(result.exit_status, 5);
  EXPECT_FALSE(dir.exists("output.txt"));
}

TEST(Program, EachStatementShowsItsOwnLocationInEveryRun) {
  ScratchDir first;
  first.write("input.txt", "x\r\n");
  ScratchDir third;
  third.write("input.txt", lines({"1", "2", "x"}));
  const RunResult at_first = run_in(first);
  // The same failure twice: a location that moved with the load address would differ between the
  // runs.
  const RunResult at_first_again = run_in(first);
  const RunResult at_third = run_in(third);
  ASSERT_TRUE(is_error_line(at_first.standard_output, 106));
  ASSERT_TRUE(is_error_line(at_third.standard_output, 106));
  EXPECT_EQ(at_first.standard_output, at_first_again.standard_output);
  EXPECT_NE(location_of(at_first.standard_output), location_of(at_third.standard_output));
  // Eight zeros also match the shape is_error_line accepts, so they are ruled out here.
  EXPECT_NE(location_of(at_first.standard_output), "00000000");
}

TEST(Program, UnusableStandardOutputStillGivesTheNumber) {
  for (const auto output :
       {test_support::StandardOutput::closed, test_support::StandardOutput::full,
        test_support::StandardOutput::reader_gone}) {
    ScratchDir dir;
    // No "input.txt" is written, so the run has error 2 to report on the unusable output.
    const RunResult result = run_in(dir, {output, {}});
    EXPECT_EQ(result.exit_status, 2);
    // Writing to a pipe without a reader raises SIGPIPE, which by default kills the process before
    // it can exit with 2.
    EXPECT_EQ(result.signal, 0);
  }
}

}  // namespace
