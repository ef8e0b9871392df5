// The platform layer on Win32: the system's file, console, keyboard and registry services,
// called with exactly the arguments the run-time's channels rely on. Error numbers are the
// system's own and pass through unchanged.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/os.h"
#include "platform/thread_local_storage.h"

namespace platform {

namespace {

static_assert(sizeof(OsHandle) == sizeof(HANDLE));
static_assert(static_cast<int>(FileType::unknown) == FILE_TYPE_UNKNOWN &&
              static_cast<int>(FileType::disk) == FILE_TYPE_DISK &&
              static_cast<int>(FileType::character) == FILE_TYPE_CHAR &&
              static_cast<int>(FileType::pipe) == FILE_TYPE_PIPE);

// Kept at the failing call, so that no call made in between can change it.
PLATFORM_THREAD_LOCAL OsError last_failure = 0;

bool fail_with(OsError number) {
  last_failure = number;
  return false;
}

bool fail_with_last_error() { return fail_with(GetLastError()); }

HANDLE as_handle(OsHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// INVALID_HANDLE is the system's INVALID_HANDLE_VALUE, so a failed open needs no mapping.
OsHandle checked(HANDLE handle) {
  if (handle == INVALID_HANDLE_VALUE) fail_with_last_error();
  return reinterpret_cast<OsHandle>(handle);
}

// While the channel is open, others may read the file but not write it.
OsHandle create_file(const char* name, DWORD access, DWORD disposition) {
  return checked(CreateFileA(name, access, FILE_SHARE_READ, nullptr, disposition,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
}

DWORD standard_handle_number(StandardHandle which) {
  switch (which) {
    case StandardHandle::input: return STD_INPUT_HANDLE;
    case StandardHandle::output: return STD_OUTPUT_HANDLE;
    case StandardHandle::error: return STD_ERROR_HANDLE;
  }
  return STD_OUTPUT_HANDLE;
}

HKEY settings_key = nullptr;

class WindowsOs final : public Os {
 public:
  // A directory is refused by the system itself, with access denied.
  OsHandle open_existing(const char* name) override {
    return create_file(name, GENERIC_READ, OPEN_EXISTING);
  }

  OsHandle create_or_empty(const char* name) override {
    return create_file(name, GENERIC_WRITE, CREATE_ALWAYS);
  }

  OsHandle standard_handle(StandardHandle which) override {
    return checked(GetStdHandle(standard_handle_number(which)));
  }

  // A remote file, the one type beyond the four, is written as a disk file is.
  FileType file_type(OsHandle handle) override {
    const DWORD type = GetFileType(as_handle(handle)) & ~FILE_TYPE_REMOTE;
    return type <= FILE_TYPE_PIPE ? static_cast<FileType>(type) : FileType::disk;
  }

  bool read(OsHandle handle, std::uint8_t* buffer, std::uint32_t want,
            std::uint32_t* got) override {
    DWORD count = 0;
    const BOOL done = ReadFile(as_handle(handle), buffer, want, &count, nullptr);
    *got = done ? count : 0;
    return done || fail_with_last_error();
  }

  // A partial write goes on with the rest, so that a short write is never silent.
  bool write(OsHandle handle, const std::uint8_t* bytes, std::uint32_t count) override {
    while (count > 0) {
      DWORD written = 0;
      if (!WriteFile(as_handle(handle), bytes, count, &written, nullptr)) {
        return fail_with_last_error();
      }
      // A device that takes nothing would otherwise be asked again for ever.
      if (written == 0) return fail_with(ERROR_WRITE_FAULT);
      bytes += written;
      count -= written;
    }
    return true;
  }

  bool close(OsHandle handle) override {
    return CloseHandle(as_handle(handle)) != FALSE || fail_with_last_error();
  }

  OsError last_error() override { return last_failure; }

  std::int32_t keyboard_type(std::int32_t which) override { return GetKeyboardType(which); }

  bool open_settings_key(const char* key_path) override {
    return RegOpenKeyExA(HKEY_LOCAL_MACHINE, key_path, 0, KEY_QUERY_VALUE, &settings_key) ==
           ERROR_SUCCESS;
  }

  // Neither the result nor the type of the value is examined: whatever the 4 bytes hold
  // after the query is the value.
  void query_settings_value(const char* value_name, std::uint32_t* value) override {
    DWORD size = sizeof *value;
    RegQueryValueExA(settings_key, value_name, nullptr, nullptr, reinterpret_cast<BYTE*>(value),
                     &size);
  }

  void close_settings_key() override {
    RegCloseKey(settings_key);
    settings_key = nullptr;
  }

  [[noreturn]] void exit_process(std::uint32_t status) override { ExitProcess(status); }
};

constinit WindowsOs windows_os;
constinit Os* current_os = &windows_os;

}  // namespace

Os& os() { return *current_os; }

void set_os(Os* replacement) { current_os = replacement != nullptr ? replacement : &windows_os; }

}  // namespace platform
