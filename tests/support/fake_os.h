#pragma once
// An OS in memory for the run-time's tests: files are byte strings, every call is logged
// with its handle and size, and any call can be made to fail once with a chosen number.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/os.h"

namespace test_support {

enum class CallKind {
  open_existing,
  create_or_empty,
  standard_handle,
  file_type,
  read,
  write,
  close,
  keyboard_type,
  open_settings_key,
  query_settings_value,
  close_settings_key,
  exit_process
};

struct OsCall {
  CallKind kind;
  platform::OsHandle handle;
  std::uint32_t size;  // bytes asked for (read) or given (write)
};

// Thrown by FakeOs::exit_process, so that a test can see how the run ended.
struct ProcessExit {
  std::uint32_t status;
};

struct FakeFile {
  std::vector<std::uint8_t> bytes;
  platform::FileType type = platform::FileType::disk;
};

class FakeOs final : public platform::Os {
 public:
  static constexpr platform::OsHandle STDIN_HANDLE = 0;
  static constexpr platform::OsHandle STDOUT_HANDLE = 1;
  static constexpr platform::OsHandle STDERR_HANDLE = 2;

  // Installs itself as platform::os() for its lifetime.
  FakeOs();
  ~FakeOs();
  FakeOs(const FakeOs&) = delete;
  FakeOs& operator=(const FakeOs&) = delete;

  std::map<std::string, FakeFile> files;
  // The standard handles; standard input reads from its file's bytes, the two outputs append.
  FakeFile standard_files[3];
  std::vector<OsCall> calls;
  std::int32_t keyboard_types[2] = {4, 0};
  // The settings store: key path -> value name -> value.
  std::map<std::string, std::map<std::string, std::uint32_t>> settings;

  // The next call of this kind fails with `error` (and does nothing else).
  void fail_next(CallKind kind, platform::OsError error);
  // Each read delivers at most this many bytes (the OS may return less than asked).
  std::uint32_t read_limit = UINT32_MAX;

  std::vector<OsCall> calls_of(CallKind kind) const;
  const std::vector<std::uint8_t>& written(platform::OsHandle handle) const;
  bool is_open(platform::OsHandle handle) const;

  platform::OsHandle open_existing(const char* name) override;
  platform::OsHandle create_or_empty(const char* name) override;
  platform::OsHandle standard_handle(platform::StandardHandle which) override;
  platform::FileType file_type(platform::OsHandle handle) override;
  bool read(platform::OsHandle handle, std::uint8_t* buffer, std::uint32_t want,
            std::uint32_t* got) override;
  bool write(platform::OsHandle handle, const std::uint8_t* bytes, std::uint32_t count) override;
  bool close(platform::OsHandle handle) override;
  platform::OsError last_error() override { return last_error_; }
  std::int32_t keyboard_type(std::int32_t which) override;
  bool open_settings_key(const char* key_path) override;
  void query_settings_value(const char* value_name, std::uint32_t* value) override;
  void close_settings_key() override;
  [[noreturn]] void exit_process(std::uint32_t status) override;

 private:
  struct OpenFile {
    FakeFile* file;
    std::size_t read_position;
  };
  bool injected_failure(CallKind kind, platform::OsHandle handle, std::uint32_t size);
  platform::OsHandle open_handle(FakeFile* file);
  FakeFile* file_of(platform::OsHandle handle);

  std::map<CallKind, platform::OsError> pending_failures_;
  std::map<platform::OsHandle, OpenFile> open_files_;
  platform::OsHandle next_handle_ = 3;
  platform::OsError last_error_ = 0;
  const std::map<std::string, std::uint32_t>* open_key_ = nullptr;
};

// The channel's bytes as a string, for readable comparisons.
std::string as_text(const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> as_bytes(const std::string& text);

}  // namespace test_support
