#pragma once
#include "platform/error_numbers.h"

namespace platform {

// Translates a POSIX errno value into the platform error number with the same meaning.
// Values with no counterpart give ERROR_INVALID_FUNCTION.
OsError translate_errno(int error);

}  // namespace platform
