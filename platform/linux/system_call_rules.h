#pragma once
// Two rules that the Linux platform keeps for every call it makes: a call interrupted by
// a signal is asked again, since an interruption is no failure; and a descriptor that the
// program keeps never takes the number of a standard one.
#include <linux/errno.h>

#include "system_calls.h"

namespace platform {

// Asks again while the call is interrupted by a signal.
template <typename Call>
long retry_interrupted(Call call) {
  for (;;) {
    const long result = call();
    if (result != -EINTR) return result;
  }
}

// A file opened while a standard descriptor is closed would take its number, and the
// run-time error message, written to descriptor 1, would land in it. Such a descriptor
// moves up to one above the standard ones; a normal run never pays for this. `fd` is the
// result of an open: a negative result is given back as it is.
constexpr int FIRST_FILE_DESCRIPTOR = 3;

inline long above_standard_descriptors(long fd) {
  if (fd < 0 || fd >= FIRST_FILE_DESCRIPTOR) return fd;
  const long moved = system::sys_fcntl(static_cast<int>(fd), system::DUPLICATE_CLOSE_ON_EXEC,
                                       FIRST_FILE_DESCRIPTOR);
  system::sys_close(static_cast<int>(fd));
  return moved;
}

}  // namespace platform
