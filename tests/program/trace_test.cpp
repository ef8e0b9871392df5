// The real triangle_area_trace run in scratch directories: its lines against an exact model
// of the run, and its final text against what triangle_area writes for the same input.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "tests/e2e/program_outcome.h"
#include "tests/program/generated_trace_cases.h"
#include "tests/support/run_binary.h"

namespace {

using e2e::is_error_line;
using test_support::RunResult;
using test_support::ScratchDir;

constexpr char EARLIER_OUTPUT[] = "  123.45\r\nleft alone\r\n";
constexpr char OUTPUT_KEY[] = "output.txt: ";
constexpr std::size_t ERROR_LINE_LENGTH = 31;

RunResult run_trace(const ScratchDir& dir) {
  return test_support::run_binary(TRIANGLE_AREA_TRACE_BINARY, dir.path());
}

int hex_value(char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// The bytes of a quoted trace value; the empty string when the text is not one.
std::string unquoted(const std::string& text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return "";
  std::string bytes;
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    const char escaped = text[++i];
    switch (escaped) {
      case 'r': bytes += '\r'; break;
      case 'n': bytes += '\n'; break;
      case 't': bytes += '\t'; break;
      case 'x':
        bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
        i += 2;
        break;
      default: bytes += escaped; break;
    }
  }
  return bytes;
}

// The value of the trace's "output.txt" line, as bytes; empty when there is none.
std::string traced_output(const std::string& trace) {
  const std::size_t start = trace.rfind(std::string("\n") + OUTPUT_KEY);
  if (start == std::string::npos) return "";
  const std::size_t value = start + 1 + sizeof OUTPUT_KEY - 1;
  return unquoted(trace.substr(value, trace.find('\n', value) - value));
}

constexpr int INVALID_OPERATION = 207;

TEST(Trace, PrintsTheStepsOfAnExactModelOfTheRun) {
  const std::string no_faults = test_support::arithmetic_faults_unavailable();
  for (const trace_test::GeneratedTrace& c : trace_test::GENERATED_TRACES) {
    SCOPED_TRACE(c.name);
    if (c.number == INVALID_OPERATION && !no_faults.empty()) continue;
    const ScratchDir dir;
    if (c.has_input) dir.write("input.txt", std::string(c.input));
    dir.write("output.txt", EARLIER_OUTPUT);

    const RunResult result = run_trace(dir);

    EXPECT_EQ(result.exit_status, c.number);
    const std::string lines = c.lines;
    if (c.number == 0) {
      EXPECT_EQ(result.standard_output, lines);
    } else {
      // The run-time's own message, exactly as triangle_area prints it, is the last line.
      EXPECT_EQ(result.standard_output.substr(0, lines.size()), lines);
      EXPECT_TRUE(is_error_line(result.standard_output.substr(lines.size()), c.number));
    }
    EXPECT_EQ(result.standard_error, "");
    EXPECT_EQ(dir.read("output.txt"), EARLIER_OUTPUT);
  }
}

// One value of a random "input.txt": small, near the largest side, or any 32-bit value, as
// decimal or hexadecimal, now and then with text after it or a blank line before it.
std::string random_value_line(std::mt19937& random) {
  std::int64_t value = 0;
  switch (random() % 4) {
    case 0: value = static_cast<std::int64_t>(random() % 200) - 100; break;
    case 1: value = static_cast<std::int64_t>(random() % 60000); break;
    case 2: value = 46300 + static_cast<std::int64_t>(random() % 80); break;
    default: value = static_cast<std::int32_t>(random()); break;
  }
  std::string line = random() % 8 == 0 ? "\r\n" : "";
  if (random() % 5 == 0) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "$%X", static_cast<std::uint32_t>(value));
    line += hex;
  } else {
    line += std::to_string(value);
  }
  if (random() % 6 == 0) line += " and the rest";
  return line + (random() % 4 == 0 ? "\n" : "\r\n");
}

TEST(Trace, EndsAsTheProgramAndItsFinalTextIsTheProgramsOutput) {
  // Some random inputs end with 207, which both programs must meet.
  const std::string reason = test_support::arithmetic_faults_unavailable();
  if (!reason.empty()) GTEST_SKIP() << reason;
  std::mt19937 random(20261216);
  // Each case runs two processes; through an emulator they cost far more.
  const int cases = test_support::emulator_command().empty() ? 300 : 120;
  int areas_written = 0;
  for (int i = 0; i < cases; ++i) {
    std::string input;
    for (int v = 0; v < 6; ++v) input += random_value_line(random);
    SCOPED_TRACE(testing::Message() << "input.txt: " << testing::PrintToString(input));
    const ScratchDir dir;
    dir.write("input.txt", input);

    const RunResult traced = run_trace(dir);
    EXPECT_FALSE(dir.exists("output.txt"));
    const RunResult program =
        test_support::run_binary(test_support::triangle_area_path(), dir.path());

    ASSERT_EQ(traced.exit_status, program.exit_status);
    if (program.exit_status == 0) {
      EXPECT_EQ(traced_output(traced.standard_output), dir.read("output.txt"));
      ++areas_written;
    } else {
      const std::string& out = traced.standard_output;
      ASSERT_GE(out.size(), ERROR_LINE_LENGTH);
      const std::size_t message = out.size() - ERROR_LINE_LENGTH;
      EXPECT_TRUE(is_error_line(out.substr(message), program.exit_status));
      const std::string number_line =
          "failure.number: " + std::to_string(program.exit_status) + "\n";
      EXPECT_TRUE(out.substr(0, message).ends_with(number_line)) << out;
      EXPECT_TRUE(is_error_line(program.standard_output, program.exit_status));
    }
  }
}

}  // namespace
