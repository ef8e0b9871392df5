// The real program in environments that work against it: inputs that are no plain file or
// far too large, output that goes to a device, a read-only file or past the file size
// limit. Each run ends on its own with its documented outcome; the hang catcher of
// run_binary only stops a run that never would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_outcome.h"
#include "tests/support/run_binary.h"

namespace {

using test_support::RunOptions;
using test_support::RunResult;
using test_support::ScratchDir;

const std::string PREVIOUS_OUTPUT = "previous\r\n";

RunResult run_in(const ScratchDir& dir, const RunOptions& options = {}) {
  return test_support::run_binary(test_support::triangle_area_path(), dir.path(), options);
}

void expect_failure(const RunResult& result, int number) {
  EXPECT_FALSE(result.hung);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_status, number);
  EXPECT_TRUE(e2e::is_error_line(result.standard_output, number));
}

void expect_area(const RunResult& result, const ScratchDir& dir, const std::string& line) {
  EXPECT_FALSE(result.hung);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.standard_output, "");
  EXPECT_EQ(dir.read("output.txt"), line);
}

struct InputCase {
  const char* name;
  std::function<void(const ScratchDir&)> make_input;
  int status;          // 0: the run succeeds
  std::string output;  // "output.txt" afterwards; it held PREVIOUS_OUTPUT before
};

std::string random_bytes(std::size_t count) {
  std::mt19937 generator(20261216);  // the same bytes on every machine
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(generator() & 0xFF);
  return bytes;
}

std::string repeated(const std::string& piece, std::size_t count) {
  std::string text;
  text.reserve(count);
  while (text.size() < count) text += piece;
  text.resize(count);
  return text;
}

constexpr std::size_t TEN_MB = 10 << 20;

const InputCase INPUT_CASES[] = {
    {"dangling symbolic link",
     [](const ScratchDir& dir) {
       ASSERT_EQ(symlink("gone.txt", dir.file("input.txt").c_str()), 0);
     },
     2, PREVIOUS_OUTPUT},
    {"symbolic link to itself",
     [](const ScratchDir& dir) {
       ASSERT_EQ(symlink("input.txt", dir.file("input.txt").c_str()), 0);
     },
     3, PREVIOUS_OUTPUT},
    // The first token is no number; the rest of its line is read and the run stops.
    {"10 MB of random bytes",
     [](const ScratchDir& dir) { dir.write("input.txt", random_bytes(TEN_MB)); }, 106,
     PREVIOUS_OUTPUT},
    // 32 digits are too many for a number, and the discarding of their line reads to the end.
    {"10 MB of digits and no line end",
     [](const ScratchDir& dir) { dir.write("input.txt", repeated("1234567890", TEN_MB)); }, 106,
     PREVIOUS_OUTPUT},
    // Each token of 32 zeros is 0, and the first line holds the whole file.
    {"10 MB of zeros and no line end",
     [](const ScratchDir& dir) { dir.write("input.txt", std::string(TEN_MB, '0')); }, 0,
     "    0.00\r\n"},
};

TEST(HostileEnvironment, InputThatIsNoPlainFile) {
  for (const InputCase& c : INPUT_CASES) {
    SCOPED_TRACE(c.name);
    const ScratchDir dir;
    dir.write("output.txt", PREVIOUS_OUTPUT);
    c.make_input(dir);
    const RunResult result = run_in(dir);
    if (c.status == 0) {
      expect_area(result, dir, c.output);
    } else {
      expect_failure(result, c.status);
      EXPECT_EQ(dir.read("output.txt"), c.output);
    }
  }
}

// A FIFO delivers what its writer wrote, in as many reads as it takes, and ends when the
// writer closes it: the values that never came read as 0.
TEST(HostileEnvironment, InputFromAFifoEndsWhenItsWriterCloses) {
  struct FifoCase {
    std::vector<std::string> writes;
    int status;
  };
  const FifoCase cases[] = {{{"0\r\n", "3\r\n"}, 0}, {{"0\r\n", "12abc\r\n"}, 106}};
  for (const FifoCase& c : cases) {
    SCOPED_TRACE(c.writes[1]);
    const ScratchDir dir;
    const std::string fifo = dir.file("input.txt");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
      const int fd = open(fifo.c_str(), O_WRONLY);  // waits for the program to open it
      if (fd < 0) return;
      for (const std::string& line : c.writes) {
        ASSERT_EQ(write(fd, line.data(), line.size()), static_cast<ssize_t>(line.size()));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a read in between
      }
      close(fd);
    });
    const RunResult result = run_in(dir);
    // Should the program never have opened the FIFO, this lets the writer go.
    const int release = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    writer.join();
    if (release >= 0) close(release);
    if (c.status == 0) {
      expect_area(result, dir, "    0.00\r\n");
    } else {
      expect_failure(result, c.status);
      EXPECT_FALSE(dir.exists("output.txt"));
    }
  }
}

// Nothing after the byte 0x1A is ever read: wherever it stands, the run is the run of the
// input cut off there, though what follows the mark would fail if it were read.
TEST(HostileEnvironment, EndOfFileMarkAnywhereCutsTheInput) {
  const std::string input =
      e2e::lines({"1", "11", "2"}) + std::string(120, ' ') + e2e::lines({"22", "3", "33"});
  const std::string after_mark =
      "\x1A"
      "abc\r\n$\r\n";
  for (std::size_t cut = 0; cut <= input.size(); ++cut) {
    if (cut > 12 && cut < 125) continue;  // the blanks between change nothing
    SCOPED_TRACE(testing::Message() << "mark at " << cut);
    const ScratchDir marked;
    marked.write("input.txt", input.substr(0, cut) + after_mark + input.substr(cut));
    const ScratchDir cut_off;
    cut_off.write("input.txt", input.substr(0, cut));
    const RunResult with_mark = run_in(marked);
    const RunResult without = run_in(cut_off);
    EXPECT_EQ(with_mark.exit_status, 0);
    EXPECT_EQ(with_mark.exit_status, without.exit_status);
    EXPECT_EQ(with_mark.standard_output, without.standard_output);
    EXPECT_EQ(marked.read("output.txt"), cut_off.read("output.txt"));
  }
}

// A character device takes each line at its line end: the full disk answers at the write
// statement, not at the close, where a disk file's write that fails is reported.
TEST(HostileEnvironment, OutputLinkedToAFullDeviceIsDiskFull) {
  const ScratchDir device_dir;
  device_dir.write("input.txt", e2e::EXAMPLE_INPUT);
  ASSERT_EQ(symlink("/dev/full", device_dir.file("output.txt").c_str()), 0);
  const RunResult at_device = run_in(device_dir);
  expect_failure(at_device, 112);

  const ScratchDir disk_dir;
  disk_dir.write("input.txt", e2e::EXAMPLE_INPUT);
  RunOptions no_room;
  no_room.file_size_limit = 0;
  const RunResult at_close = run_in(disk_dir, no_room);
  expect_failure(at_close, 112);
  EXPECT_NE(e2e::location_of(at_device.standard_output),
            e2e::location_of(at_close.standard_output));
}

// Past the file size limit a write fails with EFBIG, and the run ends with disk full
// rather than by the signal that the kernel sends along.
TEST(HostileEnvironment, OutputPastTheFileSizeLimitIsDiskFull) {
  for (const long limit : {0L, 4L}) {
    SCOPED_TRACE(testing::Message() << "limit " << limit);
    const ScratchDir dir;
    dir.write("input.txt", e2e::EXAMPLE_INPUT);
    RunOptions options;
    options.file_size_limit = limit;
    expect_failure(run_in(dir, options), 112);
    EXPECT_EQ(dir.read("output.txt"), e2e::EXAMPLE_OUTPUT.substr(0, limit));
  }
}

// Files the user may not write or read, for a user whom permissions bind: root is made
// nobody for the run, where that can be done.
class UnprivilegedUser : public testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) return;  // permissions bind this user already
    if (access(SETPRIV, X_OK) != 0)
      GTEST_SKIP() << "running as root and " << SETPRIV << " is missing";
    ScratchDir probe;
    RunOptions options;
    options.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", "/bin/true"};
    if (test_support::run_host_tool(SETPRIV, probe.path(), options).exit_status != 0) {
      GTEST_SKIP() << "running as root and cannot drop to user 65534 with setpriv";
    }
  }

  RunResult run_unprivileged(const ScratchDir& dir) {
    if (geteuid() != 0) return run_in(dir);
    chmod(dir.path().c_str(), 0755);  // nobody may enter, and no more
    RunOptions options;
    options.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups"};
    const std::vector<std::string>& emulator = test_support::emulator_command();
    options.arguments.insert(options.arguments.end(), emulator.begin(), emulator.end());
    options.arguments.push_back(test_support::triangle_area_path());
    return test_support::run_host_tool(SETPRIV, dir.path(), options);
  }

  static constexpr const char* SETPRIV = "/usr/bin/setpriv";
};

TEST_F(UnprivilegedUser, ReadOnlyOutputIsAccessDeniedAndKeepsItsContents) {
  const ScratchDir dir;
  dir.write("input.txt", e2e::EXAMPLE_INPUT);
  dir.write("output.txt", PREVIOUS_OUTPUT);
  ASSERT_EQ(chmod(dir.file("output.txt").c_str(), 0444), 0);
  expect_failure(run_unprivileged(dir), 5);
  EXPECT_EQ(dir.read("output.txt"), PREVIOUS_OUTPUT);
}

TEST_F(UnprivilegedUser, UnreadableInputIsAccessDenied) {
  const ScratchDir dir;
  dir.write("input.txt", e2e::EXAMPLE_INPUT);
  ASSERT_EQ(chmod(dir.file("input.txt").c_str(), 0200), 0);
  expect_failure(run_unprivileged(dir), 5);
  EXPECT_FALSE(dir.exists("output.txt"));
}

}  // namespace
