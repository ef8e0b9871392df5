// The Linux layer on real descriptors of each kind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "platform/os.h"
#include "tests/support/run_binary.h"

namespace {

using platform::FileType;

// Each opener gives the descriptor to look at and keeps every descriptor it opened in
// `opened`, to be closed after the look.
using Opened = std::vector<int>;

int kept(Opened& opened, int fd) {
  opened.push_back(fd);
  return fd;
}

int regular_file(Opened& opened) {
  const test_support::ScratchDir dir;
  dir.write("file", "bytes");
  return kept(opened, open(dir.file("file").c_str(), O_RDONLY));
}

int null_device(Opened& opened) { return kept(opened, open("/dev/null", O_RDONLY)); }

int pipe_end(Opened& opened) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  kept(opened, ends[1]);
  return kept(opened, ends[0]);
}

int socket_end(Opened& opened) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return -1;
  kept(opened, ends[1]);
  return kept(opened, ends[0]);
}

int directory(Opened& opened) { return kept(opened, open("/", O_RDONLY | O_DIRECTORY)); }

// A descriptor number that no longer refers to anything: the system cannot tell its type.
int closed_descriptor(Opened&) {
  const int fd = open("/dev/null", O_RDONLY);
  if (fd >= 0) close(fd);
  return fd;
}

struct FileTypeCase {
  const char* name;
  int (*open_descriptor)(Opened& opened);
  FileType type;
};

constexpr FileTypeCase FILE_TYPE_CASES[] = {
    {"regular file", regular_file, FileType::disk},
    {"null device", null_device, FileType::character},
    {"pipe", pipe_end, FileType::pipe},
    {"socket", socket_end, FileType::pipe},
    {"directory", directory, FileType::unknown},
    {"closed descriptor", closed_descriptor, FileType::unknown},
};

TEST(LinuxOs, FileTypeNamesEachKindOfDescriptor) {
  for (const FileTypeCase& c : FILE_TYPE_CASES) {
    SCOPED_TRACE(c.name);
    Opened opened;
    const int fd = c.open_descriptor(opened);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(platform::os().file_type(fd), c.type);
    for (const int each : opened) close(each);
  }
}

}  // namespace
