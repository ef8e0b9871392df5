/*
 * Carries out the run-time's system calls on byte vectors in memory. A handle leads through
 * open_files_ to a file and a read position of its own, so two handles on one name share bytes but
 * not position. The file calls go through injected_failure, which logs them and may refuse them
 * with a number set earlier by fail_next. Opened handles point into the map files, so an entry
 * must stay there while a handle on it is in use.
 */
#include "tests/support/fake_os.h"

#include "platform/error_numbers.h"

namespace test_support {

using platform::OsHandle;

FakeOs::FakeOs() {
  open_files_[STDIN_HANDLE] = {&standard_files[0], 0};
  open_files_[STDOUT_HANDLE] = {&standard_files[1], 0};
  open_files_[STDERR_HANDLE] = {&standard_files[2], 0};
  platform::set_os(this);
}

// Passes null, not whatever was installed before: a FakeOs made within another's lifetime does not
// put the outer one back.
FakeOs::~FakeOs() { platform::set_os(nullptr); }

// One slot per kind: a second request made before the first is used up replaces its number.
void FakeOs::fail_next(CallKind kind, platform::OsError error) { pending_failures_[kind] = error; }

std::vector<OsCall> FakeOs::calls_of(CallKind kind) const {
  std::vector<OsCall> found;
  for (const OsCall& call : calls) {
    if (call.kind == kind) found.push_back(call);
  }
  return found;
}

const std::vector<std::uint8_t>& FakeOs::written(OsHandle handle) const {
  // at() throws std::out_of_range once the handle is closed; after that, look in files.
  return open_files_.at(handle).file->bytes;
}

bool FakeOs::is_open(OsHandle handle) const { return open_files_.count(handle) != 0; }

bool FakeOs::injected_failure(CallKind kind, OsHandle handle, std::uint32_t size) {
  // Logged before the outcome is known, so refused calls appear in the log too.
  calls.push_back({kind, handle, size});
  const auto pending = pending_failures_.find(kind);
  if (pending == pending_failures_.end()) return false;
  last_error_ = pending->second;
  // Erased so that it strikes once: after fail_next(CallKind::read, 5) one read fails with
  // last_error 5 and the next goes through.
  pending_failures_.erase(pending);
  return true;
}

OsHandle FakeOs::open_handle(FakeFile* file) {
  // Numbers are not reused after a close, so a stale handle stays unknown.
  const OsHandle handle = next_handle_++;
  open_files_[handle] = {file, 0};
  return handle;
}

FakeFile* FakeOs::file_of(OsHandle handle) {
  const auto found = open_files_.find(handle);
  return found == open_files_.end() ? nullptr : found->second.file;
}

OsHandle FakeOs::open_existing(const char* name) {
  if (injected_failure(CallKind::open_existing, 0, 0)) return platform::INVALID_HANDLE;
  const auto found = files.find(name);
  if (found == files.end()) {
    last_error_ = platform::ERROR_FILE_NOT_FOUND;
    return platform::INVALID_HANDLE;
  }
  return open_handle(&found->second);
}

OsHandle FakeOs::create_or_empty(const char* name) {
  if (injected_failure(CallKind::create_or_empty, 0, 0)) return platform::INVALID_HANDLE;
  // A new name gets a disk file; an existing one keeps its type and loses only its bytes.
  FakeFile& file = files[name];
  file.bytes.clear();
  return open_handle(&file);
}

OsHandle FakeOs::standard_handle(platform::StandardHandle which) {
  const OsHandle handle = static_cast<OsHandle>(which);
  if (injected_failure(CallKind::standard_handle, handle, 0)) return platform::INVALID_HANDLE;
  return handle;
}

platform::FileType FakeOs::file_type(OsHandle handle) {
  if (injected_failure(CallKind::file_type, handle, 0)) return platform::FileType::unknown;
  const FakeFile* file = file_of(handle);
  return file == nullptr ? platform::FileType::unknown : file->type;
}

bool FakeOs::read(OsHandle handle, std::uint8_t* buffer, std::uint32_t want, std::uint32_t* got) {
  *got = 0;
  if (injected_failure(CallKind::read, handle, want)) return false;
  const auto found = open_files_.find(handle);
  if (found == open_files_.end()) {
    last_error_ = platform::ERROR_INVALID_HANDLE;
    return false;
  }
  OpenFile& open = found->second;
  // With 10 bytes, 4 already read, want 8 and read_limit 3, left is 6 and count falls from 6 to 3.
  // At the end of the file count is 0 and the call still succeeds.
  const std::size_t left = open.file->bytes.size() - open.read_position;
  std::size_t count = left < want ? left : want;
  if (count > read_limit) count = read_limit;
  for (std::size_t i = 0; i < count; ++i) buffer[i] = open.file->bytes[open.read_position + i];
  open.read_position += count;
  *got = static_cast<std::uint32_t>(count);
  return true;
}

bool FakeOs::write(OsHandle handle, const std::uint8_t* bytes, std::uint32_t count) {
  if (injected_failure(CallKind::write, handle, count)) return false;
  FakeFile* file = file_of(handle);
  if (file == nullptr) {
    last_error_ = platform::ERROR_INVALID_HANDLE;
    return false;
  }
  file->bytes.insert(file->bytes.end(), bytes, bytes + count);
  return true;
}

bool FakeOs::close(OsHandle handle) {
  if (injected_failure(CallKind::close, handle, 0)) return false;
  // Only the handle goes; the bytes stay in the file. A second close of it fails.
  if (open_files_.erase(handle) == 0) {
    last_error_ = platform::ERROR_INVALID_HANDLE;
    return false;
  }
  return true;
}

std::int32_t FakeOs::keyboard_type(std::int32_t which) {
  calls.push_back({CallKind::keyboard_type, 0, static_cast<std::uint32_t>(which)});
  return which == 0 || which == 1 ? keyboard_types[which] : 0;
}

bool FakeOs::open_settings_key(const char* key_path) {
  calls.push_back({CallKind::open_settings_key, 0, 0});
  const auto found = settings.find(key_path);
  // A failed open also forgets the key opened before it.
  open_key_ = found == settings.end() ? nullptr : &found->second;
  return open_key_ != nullptr;
}

void FakeOs::query_settings_value(const char* value_name, std::uint32_t* value) {
  calls.push_back({CallKind::query_settings_value, 0, 0});
  if (open_key_ == nullptr) return;
  const auto found = open_key_->find(value_name);
  // A missing value leaves the caller's variable as it was, so a default put there beforehand
  // survives.
  if (found != open_key_->end()) *value = found->second;
}

void FakeOs::close_settings_key() {
  calls.push_back({CallKind::close_settings_key, 0, 0});
  open_key_ = nullptr;
}

void FakeOs::exit_process(std::uint32_t status) {
  calls.push_back({CallKind::exit_process, 0, status});
  // The throw leaves a function that must not return, and unwinds to the test.
  throw ProcessExit{status};
}

std::string as_text(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> as_bytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

}  // namespace test_support
