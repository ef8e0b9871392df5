#pragma once
#include "platform/os.h"

namespace platform {

// The original platform's error numbers that this layer reports.
enum : OsError {
  ERROR_INVALID_FUNCTION = 1,
  ERROR_FILE_NOT_FOUND = 2,
  ERROR_PATH_NOT_FOUND = 3,
  ERROR_TOO_MANY_OPEN_FILES = 4,
  ERROR_ACCESS_DENIED = 5,
  ERROR_INVALID_HANDLE = 6,
  ERROR_NOT_ENOUGH_MEMORY = 8,
  ERROR_WRITE_PROTECT = 19,
  ERROR_NOT_READY = 21,
  ERROR_WRITE_FAULT = 29,
  ERROR_GEN_FAILURE = 31,
  ERROR_SHARING_VIOLATION = 32,
  ERROR_FILE_EXISTS = 80,
  ERROR_INVALID_PARAMETER = 87,
  ERROR_BROKEN_PIPE = 109,
  ERROR_DISK_FULL = 112,
  ERROR_FILENAME_EXCED_RANGE = 206,
  ERROR_NO_DATA = 232,
};

// Translates a POSIX errno value into the platform error number with the same meaning.
// Values with no counterpart give ERROR_INVALID_FUNCTION.
OsError translate_errno(int error);

}  // namespace platform
