// The real triangle_area run in a scratch directory, as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/program_outcome.h"
#include "tests/support/run_binary.h"

namespace {

using e2e::is_error_line;
using e2e::lines;
using test_support::RunResult;
using test_support::ScratchDir;

RunResult run_in(const ScratchDir& dir, const test_support::RunOptions& options = {}) {
  return test_support::run_binary(test_support::triangle_area_path(), dir.path(), options);
}

std::string location_of(const std::string& error_line) { return error_line.substr(21, 8); }

struct AreaCase {
  const char* name;
  std::string input;
  const char* output;
};

const AreaCase AREA_CASES[] = {
    {"example", lines({"0", "3", "0", "4", "0", "0"}), "    6.00\r\n"},
    {"empty input", "", "    0.00\r\n"},
    {"missing values", lines({"0", "3", "0", "4"}), "    6.00\r\n"},
    // Each value is the first token of its line: the 9s are never read.
    {"second token on every line", lines({"0 9", "3 9", "0 9", "4 9", "0 9", "0 9"}),
     "    6.00\r\n"},
    {"square wraps to zero", lines({"0", "65536", "0", "0", "0", "0"}), "    0.00\r\n"},
    {"largest side", lines({"0", "46340", "0", "0", "0", "0"}), "    0.00\r\n"},
    {"extended arithmetic, not double", lines({"0", "31846", "0", "17381", "0", "25547"}),
     "539777674.66\r\n"},
    {"hexadecimal forms", lines({"$0", "x3", "0", "0X4", "0x0", "-$0"}), "    6.00\r\n"},
    {"control bytes and blank lines skipped, the rest of a line dropped",
     "\t\x01 0\r\n\r\n\r\n 3 junk\r\n" + std::string(1, '\0') + "0\r\n4\r\n0\r\n0\r\n",
     "    6.00\r\n"},
    {"line feed alone ends a line", "0\n3\n0\n4\n0\n0\n", "    6.00\r\n"},
    {"carriage return alone ends no line", "0\r3\r\n0\r\n4\r\n0\r\n0\r\n", "    0.00\r\n"},
    {"end-of-file mark ends the input", "0\r\n3\r\n0\r\n4\x1a\r\n0\r\n5\r\n", "    6.00\r\n"},
    {"only a token's first 32 bytes count",
     lines({"0", "0000000000000000000000000000000003", "0", "4", "0", "0"}), "    0.00\r\n"},
    // Each named result rounded to double at its store: kept in extended precision, as a
    // 32-bit x86 build may keep a value in a register, the one named changes the last
    // digit (from tools/find_unstored_results.py).
    {"side1 stored",
     lines({"34206", "1609540518", "1344185784", "872623522", "-613767204", "-85299090"}),
     "17234545.69\r\n"},
    {"side2 stored",
     lines({"324443850", "22628", "1581048566", "43154", "-1987151197", "-477500532"}),
     "468267770.18\r\n"},
    {"side3 stored",
     lines({"5418", "909348110", "11096", "-238778025", "-1083269910", "-899748608"}),
     "334478980.95\r\n"},
    {"half_perimeter stored",
     lines({"34720", "-1619938651", "10057", "659178681", "3352", "17416"}), "486425654.99\r\n"},
    {"area stored, and side3",
     lines({"642220137", "1375009429", "-1126059545", "-287132620", "-213711257", "63743"}),
     "655508011.50\r\n"},
};

TEST(Program, WritesTheAreaAndNothingElse) {
  for (const AreaCase& c : AREA_CASES) {
    SCOPED_TRACE(c.name);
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
  ASSERT_TRUE(std::filesystem::create_directory(dir.file("output.txt")));
  const RunResult result = run_in(dir);
  EXPECT_EQ(result.exit_status, 5);
  EXPECT_TRUE(is_error_line(result.standard_output, 5));
}

TEST(Program, InputThatIsADirectoryIsAccessDenied) {
  ScratchDir dir;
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
  const RunResult at_first_again = run_in(first);
  const RunResult at_third = run_in(third);
  ASSERT_TRUE(is_error_line(at_first.standard_output, 106));
  ASSERT_TRUE(is_error_line(at_third.standard_output, 106));
  EXPECT_EQ(at_first.standard_output, at_first_again.standard_output);
  EXPECT_NE(location_of(at_first.standard_output), location_of(at_third.standard_output));
  EXPECT_NE(location_of(at_first.standard_output), "00000000");
}

TEST(Program, UnusableStandardOutputStillGivesTheNumber) {
  for (const auto output :
       {test_support::StandardOutput::closed, test_support::StandardOutput::full,
        test_support::StandardOutput::reader_gone}) {
    ScratchDir dir;
    const RunResult result = run_in(dir, {output, {}});
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.signal, 0);
  }
}

}  // namespace
