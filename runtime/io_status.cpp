/*
 * Keeps the latest I/O error number, 0 at first, in a variable that each call overwrites.
 */
#include "runtime/io_status.h"

#include "platform/thread_local_storage.h"

namespace runtime {

namespace {
PLATFORM_THREAD_LOCAL std::uint32_t pending_io_status = 0;
}

std::uint32_t io_status() { return pending_io_status; }

void set_io_status(std::uint32_t number) { pending_io_status = number; }

}  // namespace runtime
