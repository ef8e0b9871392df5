// The real program among the things a Windows system does to it: share modes held by
// another process, read-only files, the fixed place of the image, and the console's
// control-C.
#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/program_outcome.h"
#include "tests/support/run_binary.h"
#include "tests/support/run_command.h"

namespace {

using test_support::RunResult;
using test_support::ScratchDir;

constexpr char PREVIOUS_OUTPUT[] = "previous\r\n";
constexpr std::uint32_t PREFERRED_BASE = 0x00400000;

RunResult run_in(const ScratchDir& dir) {
  return test_support::run_binary(test_support::triangle_area_path(), dir.path());
}

// The file opened by this process, as another program would hold it, until the end of scope.
class HeldOpen {
 public:
  HeldOpen(const std::string& path, DWORD access, DWORD share)
      : handle_(CreateFileA(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~HeldOpen() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HeldOpen(const HeldOpen&) = delete;
  HeldOpen& operator=(const HeldOpen&) = delete;
  bool is_open() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

struct HeldCase {
  const char* name;
  const char* held_file;
  DWORD access;
  DWORD share;
  int status;  // the exit status; 0: the run goes on and ends normally
};

// The program opens both files with others allowed to read only: a writer that holds
// either file refuses it, and so does an opener that shares nothing; a reader that shares
// writing does not.
const HeldCase HELD_CASES[] = {
    {"output held for writing", "output.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
     32},
    {"input held for writing", "input.txt", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 32},
    {"input held for reading, sharing nothing", "input.txt", GENERIC_READ, 0, 32},
    {"input held for reading, sharing reads", "input.txt", GENERIC_READ, FILE_SHARE_READ, 0},
    {"output held for reading, sharing writes", "output.txt", GENERIC_READ,
     FILE_SHARE_READ | FILE_SHARE_WRITE, 0},
};

TEST(WindowsEnvironment, FileHeldByAnotherProcessIsASharingViolation) {
  for (const HeldCase& c : HELD_CASES) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("input.txt", e2e::EXAMPLE_INPUT);
    dir.write("output.txt", PREVIOUS_OUTPUT);
    const HeldOpen held(dir.file(c.held_file), c.access, c.share);
    ASSERT_TRUE(held.is_open());

    const RunResult result = run_in(dir);

    EXPECT_EQ(result.exit_status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(result.standard_output, "");
      EXPECT_EQ(dir.read("output.txt"), e2e::EXAMPLE_OUTPUT);
    } else {
      EXPECT_TRUE(e2e::is_error_line(result.standard_output, c.status));
      EXPECT_EQ(dir.read("output.txt"), PREVIOUS_OUTPUT);
    }
  }
}

TEST(WindowsEnvironment, ReadOnlyOutputIsAccessDeniedAndKeepsItsContents) {
  ScratchDir dir;
  dir.write("input.txt", e2e::EXAMPLE_INPUT);
  dir.write("output.txt", PREVIOUS_OUTPUT);
  ASSERT_TRUE(SetFileAttributesA(dir.file("output.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  // Wine run by root keeps a read-only file writable, where Windows refuses with 5.
  const HANDLE probe = CreateFileA(dir.file("output.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    CloseHandle(probe);
    GTEST_SKIP() << "this system lets the test write a read-only file (Wine run by root)";
  }

  const RunResult result = run_in(dir);

  EXPECT_EQ(result.exit_status, 5);
  EXPECT_TRUE(e2e::is_error_line(result.standard_output, 5));
  EXPECT_EQ(dir.read("output.txt"), PREVIOUS_OUTPUT);
}

// The image loads at its preferred base, so the location is an address inside it, and the
// same in every run.
TEST(WindowsEnvironment, LocationIsAnAddressOfTheImageAtItsPreferredBase) {
  ScratchDir dir;
  const RunResult first = run_in(dir);
  const RunResult second = run_in(dir);

  EXPECT_EQ(first.exit_status, 2);
  ASSERT_TRUE(e2e::is_error_line(first.standard_output, 2));
  EXPECT_EQ(first.standard_output, second.standard_output);
  const std::uint32_t location = std::stoul(first.standard_output.substr(21, 8), nullptr, 16);
  const auto image_size = std::filesystem::file_size(test_support::triangle_area_path());
  EXPECT_GT(location, PREFERRED_BASE);
  EXPECT_LT(location, PREFERRED_BASE + image_size);
}

// The program takes no control-C of its own: the system's end of a process that takes none
// ends a run over many directories whole, in the directory in progress, with no message,
// and no later operand is entered. That end's exit code is STATUS_CONTROL_C_EXIT, where
// Wine 8's own handling of the control-C ends the process with 0.
TEST(WindowsEnvironment, ControlCEndsARunOverManyDirectoriesWhole) {
  // Twenty directories, the control-C once the last of them is done, then one directory
  // again and again, which keeps the run going for a second or more, and one at the end.
  constexpr int FIRST = 20;
  constexpr int REPEATS = 6000;  // with the rest, well within a command line's 32767 units
  const ScratchDir dir;
  const auto output_of = [](const std::string& name) { return name + "/output.txt"; };
  std::vector<std::string> arguments = {
      dir.file(output_of(std::to_string(FIRST))),
      test_support::program_path(test_support::triangle_area_path()), "--dirs"};
  const auto add = [&](const std::string& name) {
    std::filesystem::create_directory(dir.file(name));
    dir.write(name + "/input.txt", e2e::EXAMPLE_INPUT);
  };
  for (int i = 1; i <= FIRST; ++i) {
    add(std::to_string(i));
    arguments.push_back(std::to_string(i));
  }
  add("r");
  arguments.insert(arguments.end(), REPEATS, "r");
  add("last");
  arguments.push_back("last");
  test_support::RunOptions options;
  options.arguments = arguments;
  const RunResult run = test_support::run_binary(CONTROL_C_SENDER, dir.path(), options);

  EXPECT_FALSE(run.hung);
  EXPECT_EQ(run.standard_error, "");
  EXPECT_EQ(run.standard_output, "");
  EXPECT_TRUE(run.exit_status == static_cast<int>(STATUS_CONTROL_C_EXIT) || run.exit_status == 0)
      << std::hex << run.exit_status;
  for (int i = 1; i <= FIRST; ++i) {
    EXPECT_EQ(dir.read(output_of(std::to_string(i))), e2e::EXAMPLE_OUTPUT) << i;
  }
  // Whole, or made and not yet written when the run ended in it.
  const std::string repeated = dir.read(output_of("r"));
  EXPECT_TRUE(repeated == e2e::EXAMPLE_OUTPUT || repeated.empty()) << repeated;
  EXPECT_FALSE(dir.exists(output_of("last"))) << "the run went on after the control-C";
}

}  // namespace
