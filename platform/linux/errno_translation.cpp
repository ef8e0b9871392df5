/*
 * Maps errno values to the platform's error numbers by searching one constant table from the top.
 */
#include "platform/linux/errno_translation.h"

#include <linux/errno.h>

namespace platform {

namespace {

// Several errno values may share a number, so the mapping cannot be reversed: EMFILE and ENFILE
// both give ERROR_TOO_MANY_OPEN_FILES.
struct ErrnoTranslation {
  // Positive, as in errno: a caller holding a -errno result negates it first.
  int error;
  OsError number;
};

// The one place where errno values meet the platform's numbers.
constexpr ErrnoTranslation ERRNO_TRANSLATIONS[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {ELOOP, ERROR_PATH_NOT_FOUND},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EROFS, ERROR_WRITE_PROTECT},
    {ENXIO, ERROR_NOT_READY},
    {ENODEV, ERROR_NOT_READY},
    {EIO, ERROR_GEN_FAILURE},
    {EBUSY, ERROR_SHARING_VIOLATION},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EAGAIN, ERROR_SHARING_VIOLATION},
    {EEXIST, ERROR_FILE_EXISTS},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EFAULT, ERROR_INVALID_PARAMETER},
    {EPIPE, ERROR_NO_DATA},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {EFBIG, ERROR_DISK_FULL},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
};

}  // namespace

OsError translate_errno(int error) {
  // No errno value is listed twice, so the order of the rows does not affect the result.
  for (const auto& translation : ERRNO_TRANSLATIONS) {
    if (translation.error == error) return translation.number;
  }
  // Zero ends here too, so callers must test for success before translating.
  return ERROR_INVALID_FUNCTION;
}

}  // namespace platform
