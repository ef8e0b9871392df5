// The system calls of the real binary, as strace records them: which files it touches,
// how often and how much it asks of the OS. Before the program's first open only the
// loader (and in a sanitizer build the sanitizer's run-time) is at work, and it names
// absolute paths only; from that open on the program's own file calls are exactly the
// expected ones, with nothing in between but signal set-up and the exit.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/e2e/program_outcome.h"
#include "tests/support/run_binary.h"
#include "tests/support/syscall_trace.h"

namespace {

using test_support::ScratchDir;
using test_support::Syscall;

// Calls that name a file by its path, with the argument that holds it.
bool path_argument(const Syscall& call, std::string* path) {
  static const std::set<std::string> first = {"open",   "access", "stat",     "lstat", "readlink",
                                              "execve", "statfs", "truncate", "unlink"};
  static const std::set<std::string> second = {"openat",     "newfstatat", "faccessat",
                                               "faccessat2", "readlinkat", "statx"};
  std::string rest;
  if (first.count(call.name) != 0) {
    rest = call.arguments;
  } else if (second.count(call.name) != 0) {
    rest = call.arguments.substr(call.arguments.find(", ") + 2);
  } else {
    return false;
  }
  if (rest.empty() || rest[0] != '"') return false;
  *path = rest.substr(1, rest.find('"', 1) - 1);
  return true;
}

std::string last_argument(const Syscall& call) {
  return call.arguments.substr(call.arguments.rfind(", ") + 2);
}

std::string first_argument(const Syscall& call) {
  return call.arguments.substr(0, call.arguments.find(','));
}

bool has_flag(const Syscall& call, const std::string& flag) {
  const std::string flags = call.arguments.substr(call.arguments.find(", ") + 2);
  return (flags.substr(0, flags.find(',')) + "|").find(flag + "|") != std::string::npos;
}

// Signal set-up and the exit may stand among the file calls; nothing else may.
const std::set<std::string> NOT_FILE_CALLS = {"rt_sigaction", "sigaltstack", "exit_group"};

struct Profile {
  std::vector<Syscall> before;   // the loader's
  std::vector<Syscall> program;  // the program's file calls, from its first open on
  std::string exit_status;
};

Profile profile_of(const std::vector<Syscall>& calls) {
  Profile profile;
  bool started = false;
  for (const Syscall& call : calls) {
    started = started || (call.name == "open" && call.arguments.rfind("\"input.txt\"", 0) == 0);
    if (call.name == "exit_group") profile.exit_status = first_argument(call);
    if (!started) {
      profile.before.push_back(call);
    } else if (NOT_FILE_CALLS.count(call.name) == 0) {
      profile.program.push_back(call);
    }
  }
  return profile;
}

void expect_loader_only(const Profile& profile) {
  for (const Syscall& call : profile.before) {
    std::string path;
    if (!path_argument(call, &path)) continue;
    EXPECT_TRUE(path.empty() || path[0] == '/') << "before the program's first open: " << call.line;
  }
}

class CallProfile : public testing::Test {
 protected:
  void SetUp() override {
    const std::string reason = test_support::syscall_tampering_unavailable();
    if (!reason.empty()) GTEST_SKIP() << reason;
  }

  static Profile trace(const std::string& input) {
    const ScratchDir dir;
    dir.write("input.txt", input);
    const test_support::TracedRun traced =
        test_support::run_traced(test_support::triangle_area_path(), dir.path(), {});
    EXPECT_FALSE(traced.run.hung);
    return profile_of(traced.calls);
  }
};

struct ReadCase {
  const char* name;
  std::string input;
  std::vector<std::string> reads;  // what each read gave; every one asks for 128 bytes
};

const ReadCase READ_CASES[] = {
    {"the example", e2e::EXAMPLE_INPUT, {"18"}},
    // The sixth line ends in the third buffer: no read after it.
    {"three buffers",
     e2e::lines({"0", "3", "0", "4"}) + std::string(270, ' ') + e2e::lines({"0", "0"}),
     {"128", "128", "32"}},
    // No line end after the sixth value: one more read finds the end of the file.
    {"end of file after the last value", e2e::lines({"0", "3", "0", "4", "0"}) + "0", {"16", "0"}},
    // The last value's line is read to its end, though nothing on it is used.
    {"last line into a second buffer",
     e2e::lines({"0", "3", "0", "4", "0"}) + "0" + std::string(200, ' ') + "\r\n",
     {"128", "90"}},
};

TEST_F(CallProfile, SuccessfulRunOpensReadsWritesAndClosesOnlyWhatItMust) {
  for (const ReadCase& c : READ_CASES) {
    SCOPED_TRACE(c.name);
    const Profile profile = trace(c.input);
    expect_loader_only(profile);
    EXPECT_EQ(profile.exit_status, "0");
    std::size_t at = 0;
    const auto next = [&]() -> const Syscall& {
      static const Syscall none{"(none)", "", "", "", false, "(no call)"};
      return at < profile.program.size() ? profile.program[at++] : none;
    };

    const Syscall& open_input = next();
    ASSERT_EQ(open_input.name, "open");
    EXPECT_TRUE(has_flag(open_input, "O_RDONLY")) << open_input.line;
    EXPECT_FALSE(has_flag(open_input, "O_CREAT") || has_flag(open_input, "O_TRUNC"))
        << open_input.line;
    const std::string input = open_input.result;
    // One look at the file type, to refuse a directory, and no more.
    if (at < profile.program.size() &&
        profile.program[at].name == test_support::file_status_call()) {
      EXPECT_EQ(first_argument(next()), input);
    }
    for (const std::string& got : c.reads) {
      const Syscall& read = next();
      EXPECT_EQ(read.name, "read") << read.line;
      EXPECT_EQ(first_argument(read), input) << read.line;
      EXPECT_EQ(last_argument(read), "128") << read.line;
      EXPECT_EQ(read.result, got) << read.line;
    }

    const Syscall& open_output = next();
    ASSERT_EQ(open_output.name, "open") << open_output.line;
    EXPECT_EQ(open_output.arguments.rfind("\"output.txt\"", 0), 0u) << open_output.line;
    for (const char* flag : {"O_WRONLY", "O_CREAT", "O_TRUNC"}) {
      EXPECT_TRUE(has_flag(open_output, flag)) << flag << " in " << open_output.line;
    }
    const std::string output = open_output.result;
    if (at < profile.program.size() &&
        profile.program[at].name == test_support::file_status_call()) {
      EXPECT_EQ(first_argument(next()), output);  // a character device flushes each line
    }

    const Syscall& close_input = next();
    EXPECT_EQ(close_input.name + " " + first_argument(close_input), "close " + input);
    const Syscall& write = next();
    EXPECT_EQ(write.name, "write");
    EXPECT_EQ(write.arguments, output + ", \"    6.00\\r\\n\", 10");
    EXPECT_EQ(write.result, "10");
    const Syscall& close_output = next();
    EXPECT_EQ(close_output.name + " " + first_argument(close_output), "close " + output);
    for (; at < profile.program.size(); ++at) ADD_FAILURE() << "more: " << profile.program[at].line;
  }
}

// A failing run reads no further, creates no "output.txt", closes nothing of its own and
// writes its message to descriptor 1 in two writes: the text, then the line end.
TEST_F(CallProfile, FailingRunWritesTheMessageInTwoWritesAndNothingElse) {
  struct FailingCase {
    const char* name;
    bool input_exists;
    int number;
    std::vector<std::string> calls;
  };
  const FailingCase cases[] = {
      {"missing input", false, 2, {"open", "write", "write"}},
      {"invalid number",
       true,
       106,
       {"open", test_support::file_status_call(), "read", "write", "write"}},
  };
  for (const FailingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchDir dir;
    if (c.input_exists) dir.write("input.txt", e2e::lines({"1", "x", "3"}));
    const test_support::TracedRun traced =
        test_support::run_traced(test_support::triangle_area_path(), dir.path(), {});
    const Profile profile = profile_of(traced.calls);
    expect_loader_only(profile);
    EXPECT_EQ(profile.exit_status, std::to_string(c.number));
    std::vector<std::string> names;
    for (const Syscall& call : profile.program) names.push_back(call.name);
    ASSERT_EQ(names, c.calls);
    const Syscall& message = profile.program[names.size() - 2];
    EXPECT_EQ(first_argument(message), "1");
    EXPECT_EQ(last_argument(message), "29");
    EXPECT_EQ(message.arguments.substr(4, 29), traced.run.standard_output.substr(0, 29));
    EXPECT_EQ(profile.program.back().arguments, "1, \"\\r\\n\", 2");
    EXPECT_FALSE(dir.exists("output.txt"));
  }
}

}  // namespace
