/*
 * Checks the translation of Linux errno values into the program's own error numbers by passing
 * each row of a table to translate_errno and comparing the result with the number written in that
 * row.
 */
#include "platform/linux/errno_translation.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

struct ErrnoCase {
  const char* name;
  int error;
  platform::OsError number;  // as a literal, so that a wrong constant shows
};

// Several errnos may share one number: ENOSPC, EDQUOT and EFBIG all give 112. The row with 4096
// lies just past 4095, the largest errno a Linux system call can return, and holds unknown values
// to the general 1.
constexpr ErrnoCase ERRNO_CASES[] = {
    {"ENOENT", ENOENT, 2},
    {"ENOTDIR", ENOTDIR, 3},
    {"ELOOP", ELOOP, 3},
    {"EMFILE", EMFILE, 4},
    {"ENFILE", ENFILE, 4},
    {"EACCES", EACCES, 5},
    {"EPERM", EPERM, 5},
    {"EISDIR", EISDIR, 5},
    {"EBADF", EBADF, 6},
    {"ENOMEM", ENOMEM, 8},
    {"EROFS", EROFS, 19},
    {"ENXIO", ENXIO, 21},
    {"ENODEV", ENODEV, 21},
    {"EIO", EIO, 31},
    {"EBUSY", EBUSY, 32},
    {"ETXTBSY", ETXTBSY, 32},
    {"EAGAIN", EAGAIN, 32},
    {"EEXIST", EEXIST, 80},
    {"EINVAL", EINVAL, 87},
    {"EFAULT", EFAULT, 87},
    {"EPIPE", EPIPE, 232},
    {"ENOSPC", ENOSPC, 112},
    {"EDQUOT", EDQUOT, 112},
    {"EFBIG", EFBIG, 112},
    {"ENAMETOOLONG", ENAMETOOLONG, 206},
    // Errors with no closer number are the general one.
    {"EXDEV", EXDEV, 1},
    {"ENOSYS", ENOSYS, 1},
    {"EINTR", EINTR, 1},
    {"beyond every errno", 4096, 1},
};

TEST(ErrorNumbers, TranslateEachErrnoByMeaning) {
  for (const ErrnoCase& c : ERRNO_CASES) {
    // A mismatch does not stop the loop, and its message shows only the two numbers, so this name
    // tells which row failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::translate_errno(c.error), c.number);
  }
}

}  // namespace
