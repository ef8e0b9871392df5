// The program of this build against a reference build of it for another processor (the
// x86-64 one, for a 32-bit x86 build): random inputs must give the same "output.txt"
// bytes, the same exit status and the same message, up to its code location, which is an
// offset into each executable of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "tests/support/run_binary.h"

namespace {

using test_support::RunResult;
using test_support::ScratchDir;

// Fewer through an emulator, where every run pays for the emulator's own start.
constexpr int DEFAULT_CASES = 3000;
constexpr int DEFAULT_EMULATED_CASES = 300;
constexpr std::uint64_t SEED = 20261216;

// What a run leaves behind that must not depend on the processor.
struct Outcome {
  int exit_status;
  std::string message;  // standard output with the code location cut off
  bool wrote_output;
  std::string output;
};

Outcome outcome_of(const RunResult& run, const ScratchDir& dir) {
  const bool wrote = dir.exists("output.txt");
  return {run.exit_status, run.standard_output.substr(0, 21) + run.standard_error, wrote,
          wrote ? dir.read("output.txt") : ""};
}

// A value as a token: mostly decimal over the whole 32-bit range or near zero, where the
// squares do not wrap; now and then hexadecimal, or no number at all.
std::string random_token(std::mt19937_64& random) {
  const std::uint64_t kind = random() % 16;
  const auto value = static_cast<std::int32_t>(random());
  if (kind < 7) return std::to_string(value);
  if (kind < 14) return std::to_string(value % 50000);
  if (kind < 15) return "$" + std::to_string(static_cast<std::uint32_t>(value) % 100000);
  return "x";
}

std::string random_input(std::mt19937_64& random) {
  std::string input;
  for (int i = 0; i < 6; ++i) input += random_token(random) + "\r\n";
  return input;
}

int case_count() {
  const char* count = std::getenv("REFERENCE_BUILD_CASES");
  if (count != nullptr) return std::atoi(count);
  return test_support::emulator_command().empty() ? DEFAULT_CASES : DEFAULT_EMULATED_CASES;
}

TEST(ReferenceBuild, RandomInputsGiveTheSameBytesAndStatus) {
  const std::string reference = REFERENCE_BINARY;
  if (access(reference.c_str(), X_OK) != 0) {
    GTEST_SKIP() << "the reference build " << reference << " has not been built";
  }
  std::mt19937_64 random(SEED);
  // Without the x87 unit's faults an invalid operation runs on: those inputs are left out.
  const bool faults = test_support::arithmetic_faults_unavailable().empty();
  int compared = 0;
  for (int i = 0; i < case_count(); ++i) {
    const std::string input = random_input(random);
    const ScratchDir reference_dir;
    reference_dir.write("input.txt", input);
    const RunResult expected_run = test_support::run_host_tool(reference, reference_dir.path());
    ASSERT_NE(expected_run.exit_status, -1) << "the reference build did not run: " << reference;
    constexpr int INVALID_OPERATION = 207;
    if (!faults && expected_run.exit_status == INVALID_OPERATION) continue;
    const Outcome expected = outcome_of(expected_run, reference_dir);

    const ScratchDir dir;
    dir.write("input.txt", input);
    const Outcome got =
        outcome_of(test_support::run_binary(test_support::triangle_area_path(), dir.path()), dir);
    SCOPED_TRACE(input);
    EXPECT_EQ(got.exit_status, expected.exit_status);
    EXPECT_EQ(got.message, expected.message);
    EXPECT_EQ(got.wrote_output, expected.wrote_output);
    EXPECT_EQ(got.output, expected.output);
    if (HasFailure()) break;
    ++compared;
  }
  RecordProperty("compared", compared);
}

}  // namespace
