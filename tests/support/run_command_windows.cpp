// Runs a real executable as a Windows process, with its standard handles chosen by the
// test. Under Wine this runs inside the emulated system, as a user's program would.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/command_line_quoting.h"
#include "tests/support/run_command.h"

namespace test_support {

ScratchDir::ScratchDir() {
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  static unsigned counter = 0;
  for (;;) {
    std::ostringstream name;
    name << "triangle_area." << GetCurrentProcessId() << '.' << ++counter;
    const std::string candidate = (base / name.str()).string();
    if (CreateDirectoryA(candidate.c_str(), nullptr)) {
      path_ = candidate;
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("CreateDirectory failed");
  }
}

// A file made read-only by a test would refuse its removal.
ScratchDir::~ScratchDir() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
    SetFileAttributesA(entry.path().string().c_str(), FILE_ATTRIBUTE_NORMAL);
  }
  std::filesystem::remove_all(path_, ignored);
}

bool ScratchDir::exists(const std::string& name) const {
  return GetFileAttributesA(file(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// A handle closed when it goes out of scope.
class OwnedHandle {
 public:
  explicit OwnedHandle(HANDLE handle = nullptr) : handle_(handle) {}
  ~OwnedHandle() { reset(); }
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  HANDLE get() const { return handle_; }
  HANDLE* out() { return &handle_; }
  void reset() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  HANDLE handle_;
};

SECURITY_ATTRIBUTES inheritable() { return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE}; }

// A pipe whose writing end the child inherits and whose reading end stays here.
void make_pipe(OwnedHandle& read_end, OwnedHandle& write_end) {
  SECURITY_ATTRIBUTES attributes = inheritable();
  if (!CreatePipe(read_end.out(), write_end.out(), &attributes, 0)) {
    throw std::runtime_error("CreatePipe failed");
  }
  SetHandleInformation(read_end.get(), HANDLE_FLAG_INHERIT, 0);
}

HANDLE open_inheritable(const char* name, DWORD access) {
  SECURITY_ATTRIBUTES attributes = inheritable();
  return CreateFileA(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Drains one pipe into a string, on a thread of its own, until every writer has gone.
struct Drain {
  HANDLE pipe;
  std::string* into;
};

DWORD WINAPI drain(void* argument) {
  const Drain& job = *static_cast<Drain*>(argument);
  char chunk[4096];
  DWORD count = 0;
  while (ReadFile(job.pipe, chunk, sizeof chunk, &count, nullptr) && count > 0) {
    job.into->append(chunk, count);
  }
  return 0;
}

// What is already in a pipe, read without waiting: other children may hold its writing end.
std::string already_in(HANDLE pipe) {
  std::string text;
  char chunk[4096];
  DWORD available = 0;
  DWORD count = 0;
  while (
      PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
      ReadFile(pipe, chunk, available < sizeof chunk ? available : sizeof chunk, &count, nullptr) &&
      count > 0) {
    text.append(chunk, count);
  }
  return text;
}

}  // namespace

RunResult run_command(const std::vector<std::string>& command, const std::string& directory,
                      const RunOptions& options) {
  OwnedHandle out_read, out_write, err_read, err_write;
  make_pipe(out_read, out_write);
  make_pipe(err_read, err_write);
  OwnedHandle input(options.standard_input_closed ? nullptr
                                                  : open_inheritable("NUL", GENERIC_READ));

  // closed: no handle at all. full: a handle that refuses writes, as a device that takes
  // nothing would. reader_gone: a pipe whose reading end is already closed.
  OwnedHandle output;
  switch (options.standard_output) {
    case StandardOutput::captured: break;
    case StandardOutput::closed: break;
    case StandardOutput::full: *output.out() = open_inheritable("NUL", GENERIC_READ); break;
    case StandardOutput::reader_gone: {
      OwnedHandle orphan_read;
      make_pipe(orphan_read, output);
      break;
    }
  }
  const HANDLE child_output =
      options.standard_output == StandardOutput::captured ? out_write.get() : output.get();

  std::string line;
  for (const std::string& word : command)
    line += (line.empty() ? "" : " ") + test_support::quoted_argument(word);
  for (const std::string& argument : options.arguments)
    line += " " + test_support::quoted_argument(argument);

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.get();
  startup.hStdOutput = child_output;
  startup.hStdError = err_write.get();
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, directory.c_str(),
                      &startup, &process)) {
    // A child that Wine could not start may have said why on its standard error.
    const DWORD error = GetLastError();
    err_write.reset();
    const std::string left = already_in(err_read.get());
    throw std::runtime_error("CreateProcess failed (system error " + std::to_string(error) +
                             ") for " + line +
                             (left.empty() ? "" : "; its standard error: " + left));
  }
  OwnedHandle child(process.hProcess);
  OwnedHandle thread(process.hThread);
  // Only the child holds the writing ends now, so that each pipe ends when the child does.
  out_write.reset();
  err_write.reset();
  output.reset();

  RunResult result;
  Drain jobs[2] = {{out_read.get(), &result.standard_output},
                   {err_read.get(), &result.standard_error}};
  OwnedHandle drains[2] = {OwnedHandle(CreateThread(nullptr, 0, drain, &jobs[0], 0, nullptr)),
                           OwnedHandle(CreateThread(nullptr, 0, drain, &jobs[1], 0, nullptr))};
  if (WaitForSingleObject(child.get(), static_cast<DWORD>(options.hang_seconds) * 1000) ==
      WAIT_TIMEOUT) {
    result.hung = true;
    TerminateProcess(child.get(), 1);
    WaitForSingleObject(child.get(), INFINITE);
  }
  for (const OwnedHandle& drained : drains) WaitForSingleObject(drained.get(), INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(child.get(), &status);
  result.exit_status = static_cast<int>(status);
  return result;
}

// Inside Wine the build's programs run as they are.
const std::vector<std::string>& emulator_command() {
  static const std::vector<std::string> none;
  return none;
}

// The host's root is drive Z: in a Wine prefix; the build names its programs by host paths.
std::string program_path(const std::string& path) {
  std::string converted = path.size() > 0 && path[0] == '/' ? "Z:" + path : path;
  for (char& c : converted) {
    if (c == '/') c = '\\';
  }
  return converted;
}

}  // namespace test_support
