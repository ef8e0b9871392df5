#include "tests/support/run_binary.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace test_support {

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "triangle_area.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool ScratchDir::exists(const std::string& name) const {
  struct stat status;
  return lstat(file(name).c_str(), &status) == 0;
}

std::string ScratchDir::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

namespace {

std::string drain(int fd) {
  std::string bytes;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

[[noreturn]] void exec_child(const std::string& binary, const std::string& directory,
                             const RunOptions& options, int out_fd, int err_fd) {
  if (chdir(directory.c_str()) != 0) _exit(126);
  const int null_fd = ::open("/dev/null", O_RDONLY);
  dup2(null_fd, 0);
  switch (options.standard_output) {
    case StandardOutput::captured: dup2(out_fd, 1); break;
    case StandardOutput::closed: ::close(1); break;
    case StandardOutput::full: dup2(::open("/dev/full", O_WRONLY), 1); break;
  }
  dup2(err_fd, 2);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(binary.c_str()));
  for (const std::string& argument : options.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(binary.c_str(), argv.data());
  _exit(127);
}

}  // namespace

RunResult run_binary(const std::string& binary, const std::string& directory,
                     const RunOptions& options) {
  int out_pipe[2];
  int err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t child = fork();
  if (child == 0) exec_child(binary, directory, options, out_pipe[1], err_pipe[1]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);

  RunResult result;
  std::thread error_reader([&] { result.standard_error = drain(err_pipe[0]); });
  result.standard_output = drain(out_pipe[0]);
  error_reader.join();
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

const std::string& triangle_area_path() {
  static const std::string path = [] {
    const char* from_environment = std::getenv("TRIANGLE_AREA_BINARY");
    return std::string(from_environment != nullptr ? from_environment : TRIANGLE_AREA_BINARY);
  }();
  return path;
}

}  // namespace test_support
