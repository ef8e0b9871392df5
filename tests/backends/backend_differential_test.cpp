// The two back ends of the extended arithmetic against each other: the same random cases
// of format_real and of the program's Heron area, traced by one executable per back end,
// must come out byte for byte the same. Where the x87 unit is missing, or is emulated without
// its faults, the software trace is held against the digests of the x87 trace, recorded on
// an x86-64 machine.
//
// BACKEND_TRACE_CASES sets the number of cases of each kind (default 100000), and
// BACKEND_TRACE_SEED the seed; the recorded digests hold for the defaults only. For the
// long run:
//   BACKEND_TRACE_CASES=2000000 build/default/tests/backends/backend_differential_test
//
// After a change to the trace or to its cases, record the x87 trace's digests again on an
// x86-64 machine, with BACKEND_TRACE_RECORD naming the file to write:
//   export BACKEND_TRACE_RECORD=$PWD/tests/backends/x87_trace.digest
//   build/default/tests/backends/backend_differential_test --gtest_filter='*Recorded*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"

namespace {

constexpr char DEFAULT_CASES[] = "100000";
constexpr char DEFAULT_SEED[] = "0x7E1A0080";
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

// Why this build's x87 trace cannot stand for the x87 unit, or "" where it can.
std::string x87_trace_unavailable() {
  if (std::string(X87_TRACE_BINARY).empty()) return "no x87 unit on this processor";
  return test_support::arithmetic_faults_unavailable();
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

// What is recorded of a trace: the FNV-1a of its text, which decides, and one byte per
// line (the top byte of the line's FNV-1a), which finds the first line that differs.
// Stored as the whole digest in 8 bytes, least significant first, then the line bytes.
struct TraceDigest {
  std::uint64_t whole = 0;
  std::string line_bytes;
};

TraceDigest digest_of(const std::string& text, const std::vector<std::string>& trace_lines) {
  TraceDigest digest{fnv1a(text), {}};
  for (const std::string& line : trace_lines) {
    digest.line_bytes += static_cast<char>(fnv1a(line) >> 56);
  }
  return digest;
}

void write_digest(const char* path, const TraceDigest& digest) {
  std::string bytes;
  for (int i = 0; i < 8; ++i) bytes += static_cast<char>(digest.whole >> (8 * i));
  std::ofstream(path, std::ios::binary) << bytes << digest.line_bytes;
}

std::optional<TraceDigest> read_digest(const char* path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < 8) return std::nullopt;
  TraceDigest digest;
  for (int i = 7; i >= 0; --i) {
    digest.whole = digest.whole << 8 | static_cast<unsigned char>(bytes[i]);
  }
  digest.line_bytes = bytes.substr(8);
  return digest;
}

// Where a trace departs from the recorded one, as far as the line bytes can tell.
std::string first_difference(const TraceDigest& recorded, const TraceDigest& traced,
                             const std::vector<std::string>& trace_lines) {
  const std::size_t common = std::min(recorded.line_bytes.size(), traced.line_bytes.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (recorded.line_bytes[i] != traced.line_bytes[i]) {
      return "first differing line, " + std::to_string(i + 1) + ": " + trace_lines[i];
    }
  }
  if (recorded.line_bytes.size() != traced.line_bytes.size()) {
    return std::to_string(traced.line_bytes.size()) + " lines where " +
           std::to_string(recorded.line_bytes.size()) + " were recorded";
  }
  return "every line agrees with its recorded byte: diff the traces on an x86-64 machine";
}

TEST(BackendDifferential, SoftwareTraceEqualsTheX87Trace) {
  const std::string reason = x87_trace_unavailable();
  if (!reason.empty()) GTEST_SKIP() << reason;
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

TEST(BackendDifferential, TraceMatchesTheRecordedX87Trace) {
  if (!default_cases()) GTEST_SKIP() << "the digests are recorded for the default cases only";
  const bool x87 = x87_trace_unavailable().empty();
  const std::string text = trace(x87 ? X87_TRACE_BINARY : SOFT_TRACE_BINARY);
  const std::vector<std::string> trace_lines = lines(text);
  const TraceDigest traced = digest_of(text, trace_lines);
  std::cout << trace_lines.size() << " cases, digest 0x" << std::hex << traced.whole << '\n';
  const char* record = std::getenv("BACKEND_TRACE_RECORD");
  if (record != nullptr) {
    ASSERT_TRUE(x87) << "only the x87 unit's trace is recorded";
    write_digest(record, traced);
  }

  const std::optional<TraceDigest> recorded =
      read_digest(record != nullptr ? record : X87_TRACE_DIGEST_FILE);
  ASSERT_TRUE(recorded) << "no recorded digest in " << X87_TRACE_DIGEST_FILE;
  EXPECT_EQ(traced.whole, recorded->whole)
      << (x87 ? "the trace or its cases changed: record the digests again"
              : "the software arithmetic differs from the x87 unit's")
      << "; " << first_difference(*recorded, traced, trace_lines);
}

}  // namespace
