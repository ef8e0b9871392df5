#pragma once
// System calls of Linux, made directly: the platform layer needs no C library, so that the
// same code serves a program linked without one. Each call gives the kernel's result: a
// value >= 0, or -errno. What differs between processors (the instruction, the numbers of
// the table, the kernel's struct stat, how a file is opened) comes from the header of the
// processor's own folder, platform/linux/arch/<processor>/, which the build puts on the path.
#include <cstddef>
#include <cstdint>

#include "syscall_arch.h"

namespace platform::kernel {

// Flags of open and the file type bits of a mode.
enum : int {
  OPEN_READ_ONLY = 00,
  OPEN_WRITE_ONLY = 01,
  OPEN_CREATE = 0100,
  OPEN_NO_CONTROLLING_TERMINAL = 0400,
  OPEN_TRUNCATE = 01000,
  OPEN_CLOSE_ON_EXEC = 02000000,
  // Names a place in the file tree without opening the file: no permission on the file
  // itself is asked, and the descriptor serves only calls such as fchdir.
  OPEN_PATH_ONLY = 010000000,
};
// The fcntl command that duplicates a descriptor onto the lowest free one from a minimum.
enum : int { DUPLICATE_CLOSE_ON_EXEC = 1030 };
enum : std::uint32_t {
  MODE_TYPE_MASK = 0170000,
  MODE_SOCKET = 0140000,
  MODE_REGULAR = 0100000,
  MODE_DIRECTORY = 0040000,
  MODE_CHARACTER_DEVICE = 0020000,
  MODE_FIFO = 0010000,
};

// The kernel's own signal action, in the order rt_sigaction takes it (the C library's
// struct sigaction differs), with a signal set of one bit per signal: bit n - 1 for n.
using SignalSet = std::uint64_t;
struct KernelSignalAction {
  void* handler;  // a handler, or SIGNAL_DEFAULT or SIGNAL_IGNORE
  unsigned long flags;
  void (*restorer)();
  SignalSet mask;
};
struct KernelSignalStack {
  void* base;
  int flags;
  std::size_t size;  // the kernel's size_t: 32 bits on a 32-bit processor
};

constexpr SignalSet signal_bit(int signal) { return SignalSet{1} << (signal - 1); }

enum : unsigned long {
  SIGNAL_INFO = 0x4,             // the handler takes the signal's information and context
  SIGNAL_RESTORER = 0x04000000,  // our own return into the kernel, which x86-64 requires
  SIGNAL_ON_STACK = 0x08000000,  // the handler runs on the signal stack
};
inline void* const SIGNAL_DEFAULT = nullptr;
inline void* const SIGNAL_IGNORE = reinterpret_cast<void*>(1);

// Ends a signal handler by returning into the kernel, which resumes the interrupted code.
extern "C" void return_from_signal();

inline long sys_rt_sigaction(int signal, const KernelSignalAction* action,
                             KernelSignalAction* previous) {
  return syscall4(SYS_RT_SIGACTION, signal, reinterpret_cast<long>(action),
                  reinterpret_cast<long>(previous), sizeof(SignalSet));
}
// Replaces the signal mask of the calling thread (how = SIGNAL_MASK_SET).
enum : int { SIGNAL_MASK_SET = 2 };
inline long sys_rt_sigprocmask(int how, const SignalSet* mask) {
  return syscall4(SYS_RT_SIGPROCMASK, how, reinterpret_cast<long>(mask), 0, sizeof(SignalSet));
}
inline long sys_getpid() { return syscall3(SYS_GETPID, 0, 0, 0); }
inline long sys_kill(long process, int signal) { return syscall3(SYS_KILL, process, signal, 0); }
inline long sys_sigaltstack(const KernelSignalStack* stack) {
  return syscall3(SYS_SIGALTSTACK, reinterpret_cast<long>(stack), 0, 0);
}

inline long sys_read(int fd, void* buffer, std::uint32_t count) {
  return syscall3(SYS_READ, fd, reinterpret_cast<long>(buffer), count);
}
inline long sys_write(int fd, const void* bytes, std::uint32_t count) {
  return syscall3(SYS_WRITE, fd, reinterpret_cast<long>(bytes), count);
}
// Opens `name` relative to the directory of `directory`.
inline long sys_openat(int directory, const char* name, int flags) {
  return syscall4(SYS_OPENAT, directory, reinterpret_cast<long>(name), flags, 0);
}
inline long sys_fchdir(int fd) { return syscall3(SYS_FCHDIR, fd, 0, 0); }
inline long sys_close(int fd) { return syscall3(SYS_CLOSE, fd, 0, 0); }
inline long sys_fcntl(int fd, int command, long argument) {
  return syscall3(SYS_FCNTL, fd, command, argument);
}
inline long sys_fstat(int fd, KernelStat* status) {
  return syscall3(SYS_FSTAT, fd, reinterpret_cast<long>(status), 0);
}
[[noreturn]] inline void sys_exit_group(int status) {
  syscall3(SYS_EXIT_GROUP, status, 0, 0);
  __builtin_unreachable();
}

}  // namespace platform::kernel
