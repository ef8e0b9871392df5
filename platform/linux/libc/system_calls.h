#pragma once
// The calls of the Linux layer through the C library's wrappers, for every processor without
// a folder of its own in platform/linux/arch/: the C library knows the processor's system
// call numbers, its kernel structures and how a signal handler returns. The names and the
// convention are those of the direct calls (platform/linux/direct/system_calls.h): each
// gives a value >= 0, or -errno, and none retries. Each wrapper makes the one system call
// of its name and allocates nothing; the large-file forms let a 32-bit process open and
// examine a file of any size, as a 64-bit one does.
#include <fcntl.h>
#include <signal.h>
#include <ucontext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace platform::system {

enum : int {
  OPEN_READ_ONLY = O_RDONLY,
  OPEN_WRITE_ONLY = O_WRONLY,
  OPEN_CREATE = O_CREAT,
  OPEN_NO_CONTROLLING_TERMINAL = O_NOCTTY,
  OPEN_TRUNCATE = O_TRUNC,
  OPEN_CLOSE_ON_EXEC = O_CLOEXEC,
  OPEN_PATH_ONLY = O_PATH,
};
enum : int { DUPLICATE_CLOSE_ON_EXEC = F_DUPFD_CLOEXEC };
enum : std::uint32_t {
  MODE_TYPE_MASK = S_IFMT,
  MODE_SOCKET = S_IFSOCK,
  MODE_REGULAR = S_IFREG,
  MODE_DIRECTORY = S_IFDIR,
  MODE_CHARACTER_DEVICE = S_IFCHR,
  MODE_FIFO = S_IFIFO,
};

// A wrapper's result in the kernel's convention.
inline long kernel_result(long result) { return result >= 0 ? result : -errno; }

inline long sys_open(const char* name, int flags, int mode) {
  return kernel_result(::open64(name, flags, mode));
}
inline long sys_read(int fd, void* buffer, std::uint32_t count) {
  return kernel_result(::read(fd, buffer, count));
}
inline long sys_write(int fd, const void* bytes, std::uint32_t count) {
  return kernel_result(::write(fd, bytes, count));
}
inline long sys_openat(int directory, const char* name, int flags) {
  return kernel_result(::openat(directory, name, flags));
}
inline long sys_fchdir(int fd) { return kernel_result(::fchdir(fd)); }
inline long sys_close(int fd) { return kernel_result(::close(fd)); }
inline long sys_fcntl(int fd, int command, long argument) {
  return kernel_result(::fcntl(fd, command, argument));
}

// Only the file mode is read.
struct KernelStat {
  std::uint32_t mode;
};
inline long sys_fstat(int fd, KernelStat* status) {
  struct stat64 full;
  const long result = kernel_result(::fstat64(fd, &full));
  status->mode = full.st_mode;
  return result;
}

[[noreturn]] inline void sys_exit_group(int status) { ::_exit(status); }

using SignalAction = struct sigaction;
using SignalHandler = void (*)(int signal, siginfo_t* info, void* context);

// Runs `handler` on the signal stack with the signal's information and context, with the
// `blocked` signals held back while it runs. The C library gives the action its restorer
// where the processor needs one.
inline SignalAction handling_action(SignalHandler handler, const int* blocked, int count) {
  SignalAction action = {};
  action.sa_sigaction = handler;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int i = 0; i < count; ++i) sigaddset(&action.sa_mask, blocked[i]);
  return action;
}

inline SignalAction ignoring_action() {
  SignalAction ignore = {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  return ignore;
}

inline long set_signal_action(int signal, const SignalAction* action, SignalAction* previous) {
  return kernel_result(::sigaction(signal, action, previous));
}

// The fields of stack_t lie in another order on some processors: they are set by name.
inline long set_signal_stack(void* base, std::size_t size) {
  stack_t stack = {};
  stack.ss_sp = base;
  stack.ss_size = size;
  stack.ss_flags = 0;
  return kernel_result(::sigaltstack(&stack, nullptr));
}

// The signal mask that a signal handler's context says the interrupted code ran with,
// and its restoring.
using SignalMask = sigset_t;
inline SignalMask interrupted_signal_mask(const ucontext_t& context) { return context.uc_sigmask; }
inline long set_signal_mask(const SignalMask& mask) {
  return kernel_result(::sigprocmask(SIG_SETMASK, &mask, nullptr));
}

inline long signal_self(int signal) { return kernel_result(::kill(::getpid(), signal)); }

}  // namespace platform::system
