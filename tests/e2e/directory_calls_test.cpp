// The system calls of a run over many directories, as strace records them: per directory
// only the entry and the calls of a run of its own, and a file call made to fail in the
// middle directory changes that directory alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/program_outcome.h"
#include "tests/support/run_binary.h"
#include "tests/support/syscall_trace.h"

namespace {

using test_support::ScratchDir;
using test_support::Syscall;
using test_support::TracedRun;

const std::vector<std::string> DIRECTORIES = {"d1", "d2", "d3"};
const std::string PREVIOUS_OUTPUT = "previous\r\n";

std::vector<std::string> dirs_arguments() {
  std::vector<std::string> arguments = {"--dirs"};
  arguments.insert(arguments.end(), DIRECTORIES.begin(), DIRECTORIES.end());
  return arguments;
}

void make_directories(const ScratchDir& root) {
  for (const std::string& dir : DIRECTORIES) {
    std::filesystem::create_directory(root.file(dir));
    ScratchDir::write_file(root.file(dir + "/input.txt"), e2e::EXAMPLE_INPUT);
    ScratchDir::write_file(root.file(dir + "/output.txt"), PREVIOUS_OUTPUT);
  }
}

std::string first_argument(const Syscall& call) {
  return call.arguments.substr(0, call.arguments.find(','));
}

// A call as "name first-argument", with an openat relative to the current directory
// shown as the open it stands for, and descriptors by the role the test gave them.
std::string shape_of(const Syscall& call) {
  std::string name = call.name;
  std::string first = first_argument(call);
  if (name == "openat" && first == "AT_FDCWD") {
    name = "open";
    first = call.arguments.substr(call.arguments.find(", ") + 2);
    first = first.substr(0, first.find(','));
  }
  if (name == test_support::file_status_call()) name = "fstat";
  return name + " " + first;
}

class DirectoryCalls : public testing::Test {
 protected:
  void SetUp() override {
    const std::string reason = test_support::syscall_tampering_unavailable();
    if (!reason.empty()) GTEST_SKIP() << reason;
  }

  static TracedRun trace(const ScratchDir& root, const std::vector<std::string>& strace) {
    test_support::RunOptions options;
    options.arguments = dirs_arguments();
    return test_support::run_traced(test_support::triangle_area_path(), root.path(), strace,
                                    options);
  }
};

// The start directory is kept once; each directory then costs its entry (open, fchdir,
// close) and exactly the file calls of a run of its own.
TEST_F(DirectoryCalls, EachDirectoryMakesOnlyItsEntryAndTheCallsOfItsRun) {
  const ScratchDir root;
  make_directories(root);
  const TracedRun traced = trace(root, {});
  ASSERT_EQ(traced.run.exit_status, 0) << traced.run.standard_output;

  std::vector<std::string> shapes;
  bool started = false;
  for (const Syscall& call : traced.calls) {
    if (!started && call.name == "openat" &&
        call.arguments.find("\".\", O_RDONLY|O_CLOEXEC|O_PATH") != std::string::npos) {
      started = true;
      continue;
    }
    static const std::set<std::string> not_file_calls = {"rt_sigaction", "sigaltstack",
                                                         "exit_group"};
    if (started && not_file_calls.count(call.name) == 0) shapes.push_back(shape_of(call));
  }
  ASSERT_TRUE(started) << "no start directory kept";
  std::vector<std::string> expected;
  for (std::size_t i = 0; i < DIRECTORIES.size(); ++i) {
    const std::vector<std::string> one = {
        "openat 3",  "fchdir 4",   "close 4", "open \"input.txt\"",  "fstat 4", "read 4",
        "open \"output.txt\"", "fstat 5", "close 4", "write 5",  "close 5"};
    expected.insert(expected.end(), one.begin(), one.end());
  }
  EXPECT_EQ(shapes, expected);
  for (const std::string& dir : DIRECTORIES) {
    EXPECT_EQ(ScratchDir::read_file(root.file(dir + "/output.txt")), e2e::EXAMPLE_OUTPUT);
  }
}

// A failure injected into a call of the middle directory gives that directory the
// message, number and "output.txt" of a run of its own meeting the same failure; the
// directories around it are as if nothing had happened.
TEST_F(DirectoryCalls, InjectedFailureInTheMiddleDirectoryStaysThere) {
  struct Case {
    const char* call;
    const char* error;
    int skipped;  // calls of that name in the middle directory before the one that fails
    int number;
    std::string output;  // of the middle directory
  };
  const Case cases[] = {
      {"read", "EIO", 0, 31, PREVIOUS_OUTPUT},
      {"write", "ENOSPC", 0, 112, ""},
      // The close of "input.txt", after "output.txt" was emptied; the first close is the
      // directory's own descriptor's.
      {"close", "EIO", 1, 31, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " failing with " + c.error);
    // The ordinal of the call among those of its name: in the middle directory's run
    // (after its entry), and in a run of its own (after the start of the program's calls).
    const ScratchDir clean_root;
    make_directories(clean_root);
    const TracedRun clean = trace(clean_root, {});
    int ordinal = 0;
    int in_middle = 0;
    int skipped = 0;
    bool middle = false;
    for (const Syscall& call : clean.calls) {
      if (call.name == "openat" && call.arguments.find("\"d2\"") != std::string::npos) {
        middle = true;
      }
      if (call.name != c.call) continue;
      ++ordinal;
      if (middle && in_middle == 0 && skipped++ == c.skipped) in_middle = ordinal;
    }
    ASSERT_NE(in_middle, 0);

    const ScratchDir root;
    make_directories(root);
    const TracedRun run =
        trace(root, {"-e", "inject=" + std::string(c.call) + ":error=" + c.error +
                               ":when=" + std::to_string(in_middle)});

    // The run of its own: the same failure at its first call of that name on its files.
    const ScratchDir alone;
    alone.write("input.txt", e2e::EXAMPLE_INPUT);
    alone.write("output.txt", PREVIOUS_OUTPUT);
    const TracedRun untouched = test_support::run_traced(test_support::triangle_area_path(),
                                                         alone.path(), {});
    int alone_ordinal = 0;
    bool program = false;
    for (const Syscall& call : untouched.calls) {
      program = program || (shape_of(call) == "open \"input.txt\"");
      if (call.name != c.call) continue;
      ++alone_ordinal;
      if (program) break;
    }
    alone.write("output.txt", PREVIOUS_OUTPUT);
    const TracedRun single = test_support::run_traced(
        test_support::triangle_area_path(), alone.path(),
        {"-e", "inject=" + std::string(c.call) + ":error=" + c.error +
                   ":when=" + std::to_string(alone_ordinal)});
    ASSERT_TRUE(e2e::is_error_line(single.run.standard_output, c.number));

    EXPECT_EQ(run.run.exit_status, c.number);
    EXPECT_EQ(run.run.standard_output, "d2: " + single.run.standard_output);
    EXPECT_EQ(ScratchDir::read_file(root.file("d1/output.txt")), e2e::EXAMPLE_OUTPUT);
    EXPECT_EQ(ScratchDir::read_file(root.file("d2/output.txt")), c.output);
    EXPECT_EQ(alone.read("output.txt"), c.output);
    EXPECT_EQ(ScratchDir::read_file(root.file("d3/output.txt")), e2e::EXAMPLE_OUTPUT);
  }
}

// With a standard descriptor closed, as `>&-` or `<&-` leaves it, the start directory is
// still kept above 2: each operand is opened relative to a descriptor that no message or
// read of the program's can reach.
TEST_F(DirectoryCalls, StartDirectoryIsKeptAboveTheStandardDescriptors) {
  struct Case {
    const char* name;
    test_support::StandardOutput output;
    bool input_closed;
  };
  const Case cases[] = {{"standard output closed", test_support::StandardOutput::closed, false},
                        {"standard input closed", test_support::StandardOutput::captured, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDir root;
    make_directories(root);
    test_support::RunOptions options;
    options.arguments = dirs_arguments();
    options.standard_output = c.output;
    options.standard_input_closed = c.input_closed;
    const TracedRun traced =
        test_support::run_traced(test_support::triangle_area_path(), root.path(), {}, options);
    EXPECT_EQ(traced.run.exit_status, 0);
    int entered = 0;
    for (const Syscall& call : traced.calls) {
      if (call.name != "openat" || call.arguments.find(", \"d") == std::string::npos) continue;
      ++entered;
      const std::string start = first_argument(call);
      EXPECT_TRUE(start != "AT_FDCWD" && std::stoi(start) > 2) << call.line;
    }
    EXPECT_EQ(entered, static_cast<int>(DIRECTORIES.size()));
  }
}

}  // namespace
