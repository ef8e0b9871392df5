// The platform layer on Linux: the system calls of system_calls.h, made directly or
// through the C library (platform/linux/direct/ or platform/linux/libc/), with the kernel's
// error numbers translated to the platform's. Made directly, no C library function is
// called, so the same code runs in a program linked without one.
//
// Linux has no mandatory share modes: while a channel is open other processes may write
// the file too. No emulation is attempted; advisory locks would bind only cooperating
// programs and would cost a system call per open.
#include <linux/errno.h>

#include "platform/linux/errno_translation.h"
#include "platform/linux/system_call_rules.h"
#include "platform/os.h"
#include "platform/thread_local_storage.h"
#include "system_calls.h"

namespace platform {

namespace {

namespace k = system;

PLATFORM_THREAD_LOCAL OsError last_failure = 0;

OsHandle fail_with(OsError number) {
  last_failure = number;
  return INVALID_HANDLE;
}

// Matches no file type of a mode.
constexpr std::uint32_t NO_FILE_TYPE = 0;

// The file type bits of the handle's mode; NO_FILE_TYPE when the system cannot tell.
std::uint32_t file_type_bits(OsHandle handle) {
  k::KernelStat status;
  if (k::sys_fstat(static_cast<int>(handle), &status) != 0) return NO_FILE_TYPE;
  return status.mode & k::MODE_TYPE_MASK;
}

OsHandle open_file(const char* name, int flags) {
  constexpr int CREATED_FILE_MODE = 0666;  // before the umask
  long fd = retry_interrupted([&] {
    return k::sys_open(name, flags | k::OPEN_CLOSE_ON_EXEC | k::OPEN_NO_CONTROLLING_TERMINAL,
                       CREATED_FILE_MODE);
  });
  fd = above_standard_descriptors(fd);
  if (fd < 0) return fail_with(translate_errno(static_cast<int>(-fd)));
  return fd;
}

class LinuxOs final : public Os {
 public:
  OsHandle open_existing(const char* name) override {
    const OsHandle fd = open_file(name, k::OPEN_READ_ONLY);
    if (fd == INVALID_HANDLE) return fd;
    // A directory opens for reading here; the original platform refuses it at the open.
    if (file_type_bits(fd) == k::MODE_DIRECTORY) {
      k::sys_close(static_cast<int>(fd));
      return fail_with(ERROR_ACCESS_DENIED);
    }
    return fd;
  }

  OsHandle create_or_empty(const char* name) override {
    return open_file(name, k::OPEN_WRITE_ONLY | k::OPEN_CREATE | k::OPEN_TRUNCATE);
  }

  OsHandle standard_handle(StandardHandle which) override {
    switch (which) {
      case StandardHandle::input: return 0;
      case StandardHandle::output: return 1;
      case StandardHandle::error: return 2;
    }
    return fail_with(ERROR_INVALID_HANDLE);
  }

  FileType file_type(OsHandle handle) override {
    switch (file_type_bits(handle)) {
      case k::MODE_REGULAR: return FileType::disk;
      case k::MODE_CHARACTER_DEVICE: return FileType::character;
      case k::MODE_FIFO:
      case k::MODE_SOCKET: return FileType::pipe;
      default: return FileType::unknown;
    }
  }

  bool read(OsHandle handle, std::uint8_t* buffer, std::uint32_t want,
            std::uint32_t* got) override {
    const long count =
        retry_interrupted([&] { return k::sys_read(static_cast<int>(handle), buffer, want); });
    if (count < 0) {
      *got = 0;
      fail_with(translate_errno(static_cast<int>(-count)));
      return false;
    }
    *got = static_cast<std::uint32_t>(count);
    return true;
  }

  // A partial write goes on with the rest, so that a short write is never silent.
  bool write(OsHandle handle, const std::uint8_t* bytes, std::uint32_t count) override {
    while (count > 0) {
      const long written =
          retry_interrupted([&] { return k::sys_write(static_cast<int>(handle), bytes, count); });
      if (written < 0) {
        fail_with(translate_errno(static_cast<int>(-written)));
        return false;
      }
      if (written == 0) {  // a device that takes nothing would otherwise loop for ever
        fail_with(ERROR_WRITE_FAULT);
        return false;
      }
      bytes += written;
      count -= static_cast<std::uint32_t>(written);
    }
    return true;
  }

  bool close(OsHandle handle) override {
    // Linux releases the descriptor even when close is interrupted; asking again could
    // close a descriptor opened meanwhile, so EINTR counts as success.
    const long result = k::sys_close(static_cast<int>(handle));
    if (result == 0 || result == -EINTR) return true;
    fail_with(translate_errno(static_cast<int>(-result)));
    return false;
  }

  OsError last_error() override { return last_failure; }

  // Linux knows no keyboard types: no keyboard here is the one that takes the override.
  std::int32_t keyboard_type(std::int32_t) override { return 0; }

  // Linux has no settings store: no key exists.
  bool open_settings_key(const char*) override { return false; }
  void query_settings_value(const char*, std::uint32_t*) override {}
  void close_settings_key() override {}

  [[noreturn]] void exit_process(std::uint32_t status) override {
    k::sys_exit_group(static_cast<int>(status));
  }
};

constinit LinuxOs linux_os;
constinit Os* current_os = &linux_os;

}  // namespace

Os& os() { return *current_os; }

void set_os(Os* replacement) { current_os = replacement != nullptr ? replacement : &linux_os; }

}  // namespace platform
