// The two back ends of the extended arithmetic against each other: the same random cases
// of format_real and of the program's Heron area, traced by one executable per back end,
// must come out byte for byte the same. Where the x87 unit is missing, the software trace
// is held against the digest of the x87 trace, recorded on an x86-64 machine.
//
// BACKEND_TRACE_CASES sets the number of cases of each kind (default 100000), and
// BACKEND_TRACE_SEED the seed; the recorded digest holds for the defaults only. For the
// long run:
//   BACKEND_TRACE_CASES=2000000 build/default/tests/backends/backend_differential_test
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"

namespace {

constexpr char DEFAULT_CASES[] = "100000";
constexpr char DEFAULT_SEED[] = "0x7E1A0080";
// FNV-1a of the x87 trace of the default cases. After any change to the trace or to its
// cases, the test below prints the new one on an x86-64 machine.
constexpr std::uint64_t X87_TRACE_DIGEST = 0x84C48B25FC926AB3;
constexpr int SHOWN_DIFFERENCES = 8;

std::string setting(const char* name, const char* fallback) {
  const char* text = std::getenv(name);
  return text != nullptr ? text : fallback;
}

bool default_cases() {
  return setting("BACKEND_TRACE_CASES", DEFAULT_CASES) == DEFAULT_CASES &&
         setting("BACKEND_TRACE_SEED", DEFAULT_SEED) == DEFAULT_SEED;
}

std::string trace(const char* binary) {
  const test_support::ScratchDir dir;
  test_support::RunOptions options;
  const std::string cases = setting("BACKEND_TRACE_CASES", DEFAULT_CASES);
  options.arguments = {cases, setting("BACKEND_TRACE_SEED", DEFAULT_SEED)};
  // Only a trace that never ends is cut short: a long one may take its time.
  options.hang_seconds = 60 + static_cast<int>(std::strtoull(cases.c_str(), nullptr, 0) / 5000);
  const test_support::RunResult result = test_support::run_binary(binary, dir.path(), options);
  EXPECT_EQ(result.exit_status, 0) << binary << ": " << result.standard_error;
  return result.standard_output;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

std::uint64_t fnv1a(const std::string& bytes) {
  std::uint64_t hash = 0xCBF29CE484222325;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3;
  }
  return hash;
}

TEST(BackendDifferential, SoftwareTraceEqualsTheX87Trace) {
  if (std::string(X87_TRACE_BINARY).empty()) GTEST_SKIP() << "no x87 unit on this processor";
  const std::vector<std::string> x87 = lines(trace(X87_TRACE_BINARY));
  const std::vector<std::string> soft = lines(trace(SOFT_TRACE_BINARY));
  ASSERT_EQ(x87.size(), soft.size());
  ASSERT_FALSE(x87.empty());
  std::size_t differences = 0;
  for (std::size_t i = 0; i < x87.size(); ++i) {
    if (x87[i] == soft[i]) continue;
    if (++differences <= SHOWN_DIFFERENCES) {
      ADD_FAILURE() << "x87:  " << x87[i] << "\nsoft: " << soft[i];
    }
  }
  std::cout << x87.size() << " cases compared, " << differences << " differences\n";
  EXPECT_EQ(differences, 0u);
}

TEST(BackendDifferential, TraceMatchesTheRecordedX87Digest) {
  if (!default_cases()) GTEST_SKIP() << "the digest is recorded for the default cases only";
  const bool x87 = !std::string(X87_TRACE_BINARY).empty();
  const std::string text = trace(x87 ? X87_TRACE_BINARY : SOFT_TRACE_BINARY);
  std::cout << lines(text).size() << " cases, digest 0x" << std::hex << fnv1a(text) << '\n';
  EXPECT_EQ(fnv1a(text), X87_TRACE_DIGEST)
      << (x87 ? "the trace or its cases changed: record the new digest"
              : "the software arithmetic differs from the x87 unit's: diff the traces");
}

}  // namespace
