// The program's own arithmetic under the run's control word: a square root of a negative
// value ends the run with 207 before "output.txt" is touched.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

#include "tests/support/run_binary.h"

namespace {

using test_support::RunResult;
using test_support::ScratchDir;

// 46341 squared wraps to a negative sum: the first square root faults.
constexpr char NEGATIVE_SIDE_SQUARE[] = "0\r\n46341\r\n0\r\n0\r\n0\r\n0\r\n";
// Three sides that form no triangle: the area's square root faults.
constexpr char NO_TRIANGLE[] = "0\r\n111399\r\n0\r\n23816\r\n0\r\n69250\r\n";

// The match must cover the whole output, so a second message or stray text fails it too. The eight
// hex digits are left open here; the location test below compares them.
const std::regex INVALID_OPERATION_LINE("Runtime error 207 at [0-9A-F]{8}\r\n");
constexpr char EARLIER_OUTPUT[] = "  123.45\r\nleft alone\r\n";

struct FaultingInput {
  const char* name;
  const char* input;
  std::optional<std::string> output_before;  // nullopt: no "output.txt" exists
};

// Each fault runs once without an "output.txt" and once with one, since a run that opened the file
// too early would create it in the first case and truncate it in the second.
const FaultingInput FAULTING_INPUTS[] = {
    {"negative side square", NEGATIVE_SIDE_SQUARE, std::nullopt},
    {"negative side square", NEGATIVE_SIDE_SQUARE, EARLIER_OUTPUT},
    {"no triangle", NO_TRIANGLE, std::nullopt},
    {"no triangle", NO_TRIANGLE, EARLIER_OUTPUT},
};

RunResult run_with(const ScratchDir& dir, const char* input) {
  dir.write("input.txt", input);
  return test_support::run_binary(test_support::triangle_area_path(), dir.path());
}

TEST(ArithmeticFault, SquareRootOfNegativeEndsWith207AndLeavesOutputAlone) {
  const std::string reason = test_support::arithmetic_faults_unavailable();
  if (!reason.empty()) GTEST_SKIP() << reason;
  for (const FaultingInput& c : FAULTING_INPUTS) {
    SCOPED_TRACE(testing::Message() << c.name << (c.output_before ? ", output exists" : ""));
    // A fresh directory for each case keeps one case's "output.txt" from being seen by the next.
    const ScratchDir dir;
    if (c.output_before) dir.write("output.txt", *c.output_before);

    const RunResult result = run_with(dir, c.input);

    EXPECT_EQ(result.exit_status, 207);
    EXPECT_TRUE(std::regex_match(result.standard_output, INVALID_OPERATION_LINE))
        << '"' << result.standard_output << '"';
    if (c.output_before) {
      EXPECT_EQ(dir.read("output.txt"), *c.output_before);
    } else {
      EXPECT_FALSE(dir.exists("output.txt"));
    }
  }
}

TEST(ArithmeticFault, LocationIsTheFaultingSquareRoot) {
  const std::string reason = test_support::arithmetic_faults_unavailable();
  if (!reason.empty()) GTEST_SKIP() << reason;
  const ScratchDir first_root;
  const ScratchDir area_root;
  const std::string first = run_with(first_root, NEGATIVE_SIDE_SQUARE).standard_output;
  const std::string area = run_with(area_root, NO_TRIANGLE).standard_output;

  // 21 characters up to and including "at ", 8 hex digits and the line end make 31. The check must
  // stop the test, as substr(21, 8) throws on a text shorter than 21.
  ASSERT_EQ(first.size(), 31u);
  ASSERT_EQ(area.size(), 31u);
  EXPECT_NE(first.substr(21, 8), area.substr(21, 8));
}

// 46340 squared is 2147395600, still within a signed 32-bit integer, whose maximum is 2147483647;
// 46341 squared is 2147488281 and wraps to -2147479015. No fault is expected, so this test needs
// no skip.
TEST(ArithmeticFault, LargestSideWithoutWrapGivesZeroArea) {
  const ScratchDir dir;
  const RunResult result = run_with(dir, "0\r\n46340\r\n0\r\n0\r\n0\r\n0\r\n");

  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, "");
  EXPECT_EQ(dir.read("output.txt"), "    0.00\r\n");
}

}  // namespace
