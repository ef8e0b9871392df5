#pragma once
// The seam between the run-time and the operating system. The run-time asks for files,
// standard handles, bytes and the process end only through os(), so that a test can put
// a fake in its place to count calls, see their sizes and inject failures.
#include <cstdint>

namespace platform {

using OsHandle = std::intptr_t;
constexpr OsHandle INVALID_HANDLE = -1;

// What kind of object a handle refers to; `unknown` is a handle of no type the OS can name.
enum class FileType : std::uint8_t { unknown = 0, disk = 1, character = 2, pipe = 3 };

enum class StandardHandle : std::uint8_t { input, output, error };

// Error numbers are those of the original platform (2 = file not found, 5 = access
// denied, ...), so a failure gives the same number everywhere. 0 means no error.
using OsError = std::uint32_t;

class Os {
 public:
  // Opens an existing file for reading. INVALID_HANDLE on failure, with last_error().
  // A directory is refused with access denied (5).
  virtual OsHandle open_existing(const char* name) = 0;
  // Creates a file for writing, or empties an existing one. INVALID_HANDLE on failure.
  virtual OsHandle create_or_empty(const char* name) = 0;
  virtual OsHandle standard_handle(StandardHandle which) = 0;
  virtual FileType file_type(OsHandle handle) = 0;
  // Reads up to `want` bytes; *got is 0 at end of file. False on failure.
  virtual bool read(OsHandle handle, std::uint8_t* buffer, std::uint32_t want,
                    std::uint32_t* got) = 0;
  // Writes all `count` bytes, or fails: a short write is never reported as success.
  virtual bool write(OsHandle handle, const std::uint8_t* bytes, std::uint32_t count) = 0;
  virtual bool close(OsHandle handle) = 0;
  // The error of the calling thread's latest failed call.
  virtual OsError last_error() = 0;
  // The keyboard type (which = 0) or sub-type (which = 1); 0 where the OS has none.
  virtual std::int32_t keyboard_type(std::int32_t which) = 0;
  // Reads a 32-bit value from the machine's settings store into *value. The store is
  // opened, queried and closed as three steps so that a fault between them still leaves
  // it closed. open_settings_key gives false when the key does not exist.
  virtual bool open_settings_key(const char* key_path) = 0;
  virtual void query_settings_value(const char* value_name, std::uint32_t* value) = 0;
  virtual void close_settings_key() = 0;
  [[noreturn]] virtual void exit_process(std::uint32_t status) = 0;

 protected:
  ~Os() = default;
};

// The implementation of the system the program is built for (Linux or Win32), unless a
// test has installed another.
Os& os();
// Installs `replacement` as os(); nullptr restores the system's own. For tests.
void set_os(Os* replacement);

}  // namespace platform
