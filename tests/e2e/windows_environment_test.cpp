// The real program among the things a Windows system does to it: share modes held by
// another process, read-only files, and the fixed place of the image.
#define WIN32_LEAN_AND_MEAN
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>

#include "tests/e2e/program_outcome.h"
#include "tests/support/run_binary.h"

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

}  // namespace
