// Every file call of a normal run made to fail in turn, with each error the kernel can
// realistically give for it, through strace's syscall tampering on the real binary. Each
// run ends with the number of that error and its one message line (or, for EINTR, as if
// nothing had happened), never exits 0 with a wrong or short "output.txt", and leaves an
// existing "output.txt" as it was when the fault comes before its creation.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/e2e/program_outcome.h"
#include "tests/support/run_binary.h"
#include "tests/support/syscall_trace.h"

namespace {

using test_support::ScratchDir;
using test_support::Syscall;
using test_support::TracedRun;

// The example spread over three reads: a full buffer, the rest, and the read that finds
// the end of the file, since the last value has no line end.
const std::string FAULT_INPUT =
    e2e::lines({"0", "3", "0", "4"}) + std::string(140, ' ') + "\r\n0\r\n0";
const std::string PREVIOUS_OUTPUT = "previous\r\n";

// Where in the run a call stands; each part has its own errors and leaves "output.txt"
// in its own state when it fails.
enum class Part {
  open_input,
  check_input,
  read_input,
  open_output,
  check_output,
  close_input,
  write_output,
  close_output
};

struct Fault {
  const char* error;
  int status;  // the exit status the run must end with; 0: as if nothing had happened
};

const std::map<Part, std::vector<Fault>> FAULTS = {
    {Part::open_input,
     {{"ENOENT", 2},
      {"EACCES", 5},
      {"EMFILE", 4},
      {"ENFILE", 4},
      {"ELOOP", 3},
      {"EIO", 31},
      {"ENOMEM", 8},
      {"EINTR", 0}}},
    // The look at the file type only refuses a directory: without it the read decides.
    {Part::check_input, {{"EIO", 0}, {"ENOMEM", 0}}},
    {Part::read_input, {{"EIO", 31}, {"EINTR", 0}}},
    {Part::open_output,
     {{"EACCES", 5},
      {"EROFS", 19},
      {"ENOSPC", 112},
      {"EDQUOT", 112},
      {"EMFILE", 4},
      {"ENFILE", 4},
      {"EISDIR", 5},
      {"ETXTBSY", 32},
      {"EIO", 31},
      {"EINTR", 0}}},
    // A file of no known type cannot be written.
    {Part::check_output, {{"EIO", 105}, {"ENOMEM", 105}}},
    {Part::close_input, {{"EIO", 31}, {"EINTR", 0}}},
    {Part::write_output,
     {{"ENOSPC", 112}, {"EDQUOT", 112}, {"EFBIG", 112}, {"EIO", 31}, {"EINTR", 0}}},
    {Part::close_output, {{"EIO", 31}, {"ENOSPC", 112}, {"EDQUOT", 112}, {"EINTR", 0}}},
};

// "output.txt" after a failure of a call in this part.
std::string output_after_failure_of(Part part) {
  switch (part) {
    case Part::open_input:
    case Part::check_input:
    case Part::read_input:
    case Part::open_output:  // the create or empty itself is what failed
      return PREVIOUS_OUTPUT;
    case Part::check_output:
    case Part::close_input:
    case Part::write_output: return "";  // created and emptied; the line never got there
    case Part::close_output: return e2e::EXAMPLE_OUTPUT;  // written before the close failed
  }
  return "?";
}

struct ProgramCall {
  Syscall call;
  Part part;
  int ordinal;  // among the calls of its name that strace follows: the `when` of an inject
};

// The program's own file calls, in order, from a run that strace follows without tampering.
std::vector<ProgramCall> file_calls_of_a_normal_run(const std::vector<Syscall>& calls) {
  std::vector<ProgramCall> found;
  std::map<std::string, int> ordinals;
  std::string input_fd = "?";
  std::string output_fd = "?";
  for (const Syscall& call : calls) {
    const int ordinal = ++ordinals[call.name];
    const std::string fd = call.arguments.substr(0, call.arguments.find(','));
    Part part;
    if (call.name == "open" && call.arguments.rfind("\"input.txt\"", 0) == 0) {
      part = Part::open_input;
      input_fd = call.result;
    } else if (call.name == "open" && call.arguments.rfind("\"output.txt\"", 0) == 0) {
      part = Part::open_output;
      output_fd = call.result;
    } else if (call.name == test_support::file_status_call()) {
      part = fd == input_fd ? Part::check_input : Part::check_output;
    } else if (call.name == "read") {
      part = Part::read_input;
    } else if (call.name == "write") {
      part = Part::write_output;
    } else if (call.name == "close") {
      part = fd == input_fd ? Part::close_input : Part::close_output;
    } else {
      ADD_FAILURE() << "unexpected call on a file of the program: " << call.line;
      continue;
    }
    found.push_back({call, part, ordinal});
  }
  return found;
}

// The calls strace follows: those on the program's two files, whatever the loader or a
// sanitizer's run-time does with other files first.
const std::vector<std::string> PROGRAM_FILES = {"-P", "input.txt", "-P", "output.txt"};

class IoFaults : public testing::Test {
 protected:
  void SetUp() override {
    const std::string reason = test_support::syscall_tampering_unavailable();
    if (!reason.empty()) GTEST_SKIP() << reason;
  }

  static void prepare(const ScratchDir& dir) {
    dir.write("input.txt", FAULT_INPUT);
    dir.write("output.txt", PREVIOUS_OUTPUT);
  }
};

TEST_F(IoFaults, EveryFileCallFailsInTurn) {
  const ScratchDir clean_dir;
  prepare(clean_dir);
  const TracedRun clean =
      test_support::run_traced(test_support::triangle_area_path(), clean_dir.path(), PROGRAM_FILES);
  ASSERT_EQ(clean.run.exit_status, 0) << clean.run.standard_output;
  ASSERT_EQ(clean_dir.read("output.txt"), e2e::EXAMPLE_OUTPUT);
  const std::vector<ProgramCall> calls = file_calls_of_a_normal_run(clean.calls);
  ASSERT_EQ(calls.size(),
            10u);  // two opens, two looks at the type, three reads, a write, two closes

  for (const ProgramCall& target : calls) {
    for (const Fault& fault : FAULTS.at(target.part)) {
      SCOPED_TRACE(target.call.line + " failing with " + fault.error);
      const ScratchDir dir;
      prepare(dir);
      const std::string inject = "inject=" + target.call.name + ":error=" + fault.error +
                                 ":when=" + std::to_string(target.ordinal);
      std::vector<std::string> options = PROGRAM_FILES;
      options.insert(options.end(), {"-e", inject});
      const TracedRun run =
          test_support::run_traced(test_support::triangle_area_path(), dir.path(), options);

      // The failure met the call it was meant for, and only that one.
      std::vector<Syscall> hit;
      for (const Syscall& call : run.calls) {
        if (call.injected) hit.push_back(call);
      }
      ASSERT_EQ(hit.size(), 1u);
      EXPECT_EQ(hit[0].name, target.call.name);
      EXPECT_EQ(hit[0].arguments.substr(0, hit[0].arguments.find(',')),
                target.call.arguments.substr(0, target.call.arguments.find(',')));
      EXPECT_EQ(hit[0].error, fault.error);

      EXPECT_FALSE(run.run.hung);
      EXPECT_EQ(run.run.signal, 0);
      EXPECT_EQ(run.run.exit_status, fault.status);
      if (fault.status == 0) {
        EXPECT_EQ(run.run.standard_output, "");
        EXPECT_EQ(dir.read("output.txt"), e2e::EXAMPLE_OUTPUT);
      } else {
        EXPECT_TRUE(e2e::is_error_line(run.run.standard_output, fault.status));
        EXPECT_EQ(dir.read("output.txt"), output_after_failure_of(target.part));
      }
    }
  }
}

// With standard input and output closed, the kernel hands out descriptors 0 and 1 to the
// program's files. The message of a failure after "output.txt" was created must not land
// in it: the program's files never take a standard descriptor.
TEST_F(IoFaults, FilesNeverTakeTheStandardDescriptors) {
  test_support::RunOptions options;
  options.standard_input_closed = true;
  options.standard_output = test_support::StandardOutput::closed;
  const ScratchDir clean_dir;
  prepare(clean_dir);
  const TracedRun clean = test_support::run_traced(test_support::triangle_area_path(),
                                                   clean_dir.path(), PROGRAM_FILES, options);
  ASSERT_EQ(clean.run.exit_status, 0);
  // The close of "input.txt" after "output.txt" was opened, wherever its descriptor went.
  std::string input_fd = "?";
  int closes = 0;
  int input_close = 0;
  bool output_open = false;
  for (const Syscall& call : clean.calls) {
    const std::string fd = call.arguments.substr(0, call.arguments.find(','));
    if (call.name == "open" && call.arguments.rfind("\"input.txt\"", 0) == 0)
      input_fd = call.result;
    if (call.name == "fcntl" && fd == input_fd) input_fd = call.result;
    output_open =
        output_open || (call.name == "open" && call.arguments.rfind("\"output.txt\"", 0) == 0);
    if (call.name != "close") continue;
    ++closes;
    if (output_open && fd == input_fd && input_close == 0) input_close = closes;
  }
  ASSERT_NE(input_close, 0);

  const ScratchDir dir;
  prepare(dir);
  std::vector<std::string> strace = PROGRAM_FILES;
  strace.insert(strace.end(), {"-e", "inject=close:error=EIO:when=" + std::to_string(input_close)});
  const TracedRun run =
      test_support::run_traced(test_support::triangle_area_path(), dir.path(), strace, options);
  EXPECT_EQ(run.run.exit_status, 31);
  EXPECT_EQ(dir.read("output.txt"), "");
}

// The message goes out in two writes whose failures are ignored: the number still
// arrives as the exit status, and an interrupted write is asked again.
TEST_F(IoFaults, FailedMessageWritesStillEndWithTheNumber) {
  const ScratchDir clean_dir;
  clean_dir.write("input.txt", "x\r\n");
  const TracedRun clean =
      test_support::run_traced(test_support::triangle_area_path(), clean_dir.path(), {});
  ASSERT_TRUE(e2e::is_error_line(clean.run.standard_output, 106));
  // The last two writes of the run are the message and its line end, on descriptor 1.
  std::vector<int> message_writes;
  int writes = 0;
  for (const Syscall& call : clean.calls) {
    if (call.name != "write") continue;
    ++writes;
    if (call.arguments.rfind("1, ", 0) == 0) message_writes.push_back(writes);
  }
  ASSERT_EQ(message_writes.size(), 2u);
  const std::string message = clean.run.standard_output.substr(0, 29);

  for (int piece = 0; piece < 2; ++piece) {
    for (const char* error : {"EPIPE", "EIO", "ENOSPC", "EINTR"}) {
      SCOPED_TRACE(std::string(piece == 0 ? "message" : "line end") + " failing with " + error);
      const ScratchDir dir;
      dir.write("input.txt", "x\r\n");
      const TracedRun run =
          test_support::run_traced(test_support::triangle_area_path(), dir.path(),
                                   {"-e", "inject=write:error=" + std::string(error) +
                                              ":when=" + std::to_string(message_writes[piece])});
      EXPECT_FALSE(run.run.hung);
      EXPECT_EQ(run.run.signal, 0);
      EXPECT_EQ(run.run.exit_status, 106);
      const std::string expected = std::string(error) == "EINTR" ? message + "\r\n"
                                   : piece == 0                  ? "\r\n"
                                                                 : message;
      EXPECT_EQ(run.run.standard_output, expected);
      EXPECT_FALSE(dir.exists("output.txt"));
    }
  }
}

}  // namespace
