// The platform layer on Linux: POSIX calls with errno translated to platform numbers.
//
// Linux has no mandatory share modes: while a channel is open other processes may write
// the file too. No emulation is attempted; advisory locks would bind only cooperating
// programs and would cost a system call per open.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error_numbers.h"
#include "platform/os.h"

namespace platform {

namespace {

thread_local OsError last_failure = 0;

OsHandle fail_with(OsError number) {
  last_failure = number;
  return INVALID_HANDLE;
}

OsHandle fail_with_errno() { return fail_with(translate_errno(errno)); }

// Asks again while the call is interrupted by a signal: an interruption is no failure.
template <typename Call>
auto retry_interrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

class LinuxOs final : public Os {
 public:
  OsHandle open_existing(const char* name) override {
    const int fd = retry_interrupted(
        [name] { return ::open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY); });
    if (fd < 0) return fail_with_errno();
    // open() accepts a directory for reading; the original platform refuses it here.
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
      ::close(fd);
      return fail_with(ERROR_ACCESS_DENIED);
    }
    return fd;
  }

  OsHandle create_or_empty(const char* name) override {
    const int fd = retry_interrupted([name] {
      return ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    });
    return fd < 0 ? fail_with_errno() : fd;
  }

  OsHandle standard_handle(StandardHandle which) override {
    switch (which) {
      case StandardHandle::input: return STDIN_FILENO;
      case StandardHandle::output: return STDOUT_FILENO;
      case StandardHandle::error: return STDERR_FILENO;
    }
    return fail_with(ERROR_INVALID_HANDLE);
  }

  FileType file_type(OsHandle handle) override {
    struct stat status;
    if (::fstat(static_cast<int>(handle), &status) != 0) return FileType::unknown;
    if (S_ISREG(status.st_mode)) return FileType::disk;
    if (S_ISCHR(status.st_mode)) return FileType::character;
    if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return FileType::pipe;
    return FileType::unknown;
  }

  bool read(OsHandle handle, std::uint8_t* buffer, std::uint32_t want,
            std::uint32_t* got) override {
    const ssize_t count = retry_interrupted(
        [&] { return ::read(static_cast<int>(handle), buffer, want); });
    if (count < 0) {
      *got = 0;
      fail_with_errno();
      return false;
    }
    *got = static_cast<std::uint32_t>(count);
    return true;
  }

  bool write(OsHandle handle, const std::uint8_t* bytes, std::uint32_t count) override {
    while (count > 0) {
      const ssize_t written = retry_interrupted(
          [&] { return ::write(static_cast<int>(handle), bytes, count); });
      if (written < 0) {
        fail_with_errno();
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
    // Linux releases the descriptor even when close() is interrupted; asking again could
    // close a descriptor opened meanwhile, so EINTR counts as success.
    if (::close(static_cast<int>(handle)) == 0 || errno == EINTR) return true;
    fail_with_errno();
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
    ::_exit(static_cast<int>(status));
  }
};

LinuxOs linux_os;
Os* current_os = &linux_os;

}  // namespace

Os& os() { return *current_os; }

void set_os(Os* replacement) { current_os = replacement != nullptr ? replacement : &linux_os; }

}  // namespace platform
