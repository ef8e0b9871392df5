// The shipped build, linked without a C library, asks the kernel for nothing but the
// fault handling's set-up, the run's own file calls and the exit: no memory is mapped or
// allocated, no file beyond the two is touched, nothing is done at start-up for nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/program_outcome.h"
#include "tests/support/run_binary.h"
#include "tests/support/syscall_trace.h"

namespace {

TEST(ShippedBuild, MakesOnlyTheCallsOfTheRun) {
  const std::string reason = test_support::syscall_tampering_unavailable();
  if (!reason.empty()) GTEST_SKIP() << reason;
  const test_support::ScratchDir dir;
  dir.write("input.txt", e2e::EXAMPLE_INPUT);
  const test_support::TracedRun traced =
      test_support::run_traced(test_support::triangle_area_path(), dir.path(), {});
  ASSERT_EQ(traced.run.exit_status, 0);

  std::vector<std::string> names;
  for (const test_support::Syscall& call : traced.calls) names.push_back(call.name);
  const std::string& fstat = test_support::file_status_call();
  const std::vector<std::string> expected = {
      "execve",       "sigaltstack",  "rt_sigaction", "rt_sigaction", "rt_sigaction",
      "rt_sigaction", "rt_sigaction", "rt_sigaction", "rt_sigaction", "rt_sigaction",
      "open",         fstat,          "read",         "open",         fstat,
      "close",        "write",        "close",        "exit_group"};
  EXPECT_EQ(names, expected);
}

}  // namespace
