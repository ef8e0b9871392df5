// The system's side of running a program on Linux: a child process, forked and exec'd
// with its standard descriptors chosen by the test, read through pipes until it ends.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/run_command.h"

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

bool ScratchDir::exists(const std::string& name) const {
  struct stat status;
  return lstat(file(name).c_str(), &status) == 0;
}

namespace {

void onto_standard_output(int fd) {
  if (fd == 1) return;
  dup2(fd, 1);
  ::close(fd);
}

// Leaves the child with the three standard descriptors only, as a user's shell does: a
// descriptor the test runner holds (CTest hands every test its log as descriptor 3) would
// otherwise give the program's first file a higher number than it gets in real use.
void close_descriptors_above_standard() {
  constexpr unsigned FIRST_ABOVE_STANDARD = 3;
  if (close_range(FIRST_ABOVE_STANDARD, ~0U, 0) == 0) return;
  // A kernel or emulator without close_range: each descriptor the limit allows.
  rlimit limit{};
  const rlim_t end = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                         ? limit.rlim_cur
                         : 1 << 20;
  for (rlim_t fd = FIRST_ABOVE_STANDARD; fd < end; ++fd) ::close(static_cast<int>(fd));
}

// The emulator's words, one per space of the CMake list that the build gives.
std::vector<std::string> split_words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The signals whose disposition a child inherits when its parent ignores them, as a test
// runner started in the background may: the program gets each with its default action.
constexpr int INHERITED_SIGNALS[] = {SIGPIPE, SIGXFSZ, SIGINT, SIGQUIT, SIGTERM, SIGHUP};

[[noreturn]] void exec_child(char* const* argv, const std::string& directory,
                             const RunOptions& options, int out_fd, int err_fd) {
  setpgid(0, 0);  // its own process group, so that a hung run is killed whole
  if (chdir(directory.c_str()) != 0) _exit(126);
  // As from a shell: default dispositions and no blocked signal, whatever the test runner's.
  for (const int inherited : INHERITED_SIGNALS) signal(inherited, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // A signal that dumps core leaves no core file in the test's directories.
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  if (options.file_size_limit >= 0) {
    const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                       static_cast<rlim_t>(options.file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  const int null_fd = ::open("/dev/null", O_RDONLY);
  if (null_fd != 0) {
    dup2(null_fd, 0);
    ::close(null_fd);  // the program gets no descriptor it did not ask for
  }
  if (options.standard_input_closed) ::close(0);
  switch (options.standard_output) {
    case StandardOutput::captured: dup2(out_fd, 1); break;
    case StandardOutput::closed: ::close(1); break;
    case StandardOutput::full: onto_standard_output(::open("/dev/full", O_WRONLY)); break;
    case StandardOutput::reader_gone: {
      int orphan[2];
      if (pipe(orphan) != 0) _exit(126);
      ::close(orphan[0]);
      onto_standard_output(orphan[1]);
      break;
    }
  }
  dup2(err_fd, 2);
  close_descriptors_above_standard();
  if (options.descriptor_limit >= 0) {
    const rlimit limit{static_cast<rlim_t>(options.descriptor_limit),
                       static_cast<rlim_t>(options.descriptor_limit)};
    setrlimit(RLIMIT_NOFILE, &limit);
  }
  execvp(argv[0], argv);
  _exit(127);
}

// What a hung child was doing, from /proc, for the report of the hang: its state, the
// kernel's wait channel, the call it is in and its processor time in ticks.
std::string where_it_stood(pid_t child) {
  const std::string base = "/proc/" + std::to_string(child) + "/";
  const auto first_line = [&](const char* name) {
    std::ifstream in(base + name);
    std::string line;
    std::getline(in, line);
    return line;
  };
  std::string state;
  std::ifstream status(base + "status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("State:", 0) == 0 || line.rfind("Sig", 0) == 0) state += line + "; ";
  }
  std::istringstream stat(first_line("stat"));
  std::string field;
  std::vector<std::string> fields;
  while (stat >> field) fields.push_back(field);
  const std::string ticks =
      fields.size() > 14 ? "utime " + fields[13] + " stime " + fields[14] : "no stat";
  return "[hung child " + std::to_string(child) + ": " + state + "wchan " + first_line("wchan") +
         "; syscall " + first_line("syscall") + "; " + ticks + "]";
}

}  // namespace

RunResult run_command(const std::vector<std::string>& command, const std::string& directory,
                      const RunOptions& options) {
  // Made before the fork: a child of a test that runs programs from several threads at
  // once allocates nothing.
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  for (const std::string& argument : options.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  int out_pipe[2];
  int err_pipe[2];
  if (pipe2(out_pipe, O_CLOEXEC) != 0 || pipe2(err_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) exec_child(argv.data(), directory, options, out_pipe[1], err_pipe[1]);
  setpgid(child, child);  // as the child does, whichever runs first
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);

  RunResult result;
  pollfd pending[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
  std::string* into[2] = {&result.standard_output, &result.standard_error};
  const Clock::time_point deadline = start + std::chrono::seconds(options.hang_seconds);
  bool signal_due = options.signal != 0;
  const Clock::time_point signal_time =
      options.signal_at_first_output ? Clock::time_point::max() : start + options.signal_delay;
  const auto send_signal = [&] {
    kill(options.signal_to_group ? -child : child, options.signal);
    signal_due = false;
  };
  int open_count = 2;
  while (open_count > 0) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) {
      result.hung = true;
      result.standard_error += where_it_stood(child);
      kill(-child, SIGKILL);
      break;
    }
    if (signal_due && now >= signal_time) send_signal();
    const Clock::time_point wake = signal_due ? std::min(deadline, signal_time) : deadline;
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(wake - now);
    const timespec timeout{static_cast<time_t>(left.count() / 1000000000),
                           static_cast<long>(left.count() % 1000000000)};
    if (ppoll(pending, 2, &timeout, nullptr) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      if (pending[i].fd < 0 || pending[i].revents == 0) continue;
      char chunk[4096];
      const ssize_t n = ::read(pending[i].fd, chunk, sizeof chunk);
      if (n > 0) {
        into[i]->append(chunk, static_cast<std::size_t>(n));
        if (i == 0 && signal_due && options.signal_at_first_output) send_signal();
      } else {
        ::close(pending[i].fd);
        pending[i].fd = -1;
        --open_count;
      }
    }
  }
  result.duration = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
  for (const pollfd& fd : pending) {
    if (fd.fd >= 0) ::close(fd.fd);
  }
  int status = 0;
  if (!result.hung) {
    // Every descriptor is closed, but a hung child could still be running.
    while (waitpid(child, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        result.hung = true;
        result.standard_error += where_it_stood(child);
        kill(-child, SIGKILL);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  if (result.hung) waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

const std::vector<std::string>& emulator_command() {
  static const std::vector<std::string> words = [] {
    const char* from_environment = std::getenv("TRIANGLE_PROGRAM_EMULATOR");
    return split_words(from_environment != nullptr ? from_environment : TARGET_EMULATOR);
  }();
  return words;
}

std::string program_path(const std::string& binary) { return binary; }

}  // namespace test_support
