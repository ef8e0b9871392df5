#pragma once
// System calls on x86-64: the syscall instruction, the numbers of the x86-64 table and
// the kernel's struct stat. Included only through platform/linux/syscall.h.
#include <cstdint>

namespace platform::kernel {

inline long syscall3(long number, long a, long b, long c) {
  long result;
  asm volatile("syscall"
               : "=a"(result)
               : "a"(number), "D"(a), "S"(b), "d"(c)
               : "rcx", "r11", "memory");
  return result;
}

inline long syscall4(long number, long a, long b, long c, long d) {
  long result;
  register long r10 asm("r10") = d;
  asm volatile("syscall"
               : "=a"(result)
               : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10)
               : "rcx", "r11", "memory");
  return result;
}

// Numbers of the x86-64 system call table.
enum : long {
  SYS_READ = 0,
  SYS_WRITE = 1,
  SYS_OPEN = 2,
  SYS_CLOSE = 3,
  SYS_FSTAT = 5,
  SYS_FCNTL = 72,
  SYS_FCHDIR = 81,
  SYS_RT_SIGACTION = 13,
  SYS_RT_SIGPROCMASK = 14,
  SYS_RT_SIGRETURN = 15,
  SYS_GETPID = 39,
  SYS_KILL = 62,
  SYS_SIGALTSTACK = 131,
  SYS_EXIT_GROUP = 231,
  SYS_OPENAT = 257,
};

// The kernel's struct stat on x86-64; only the file mode is read.
struct KernelStat {
  std::uint64_t device;
  std::uint64_t inode;
  std::uint64_t link_count;
  std::uint32_t mode;
  std::uint32_t owner;
  std::uint32_t group;
  std::uint32_t padding;
  std::uint64_t special_device;
  std::int64_t size;
  std::int64_t block_size;
  std::int64_t blocks;
  std::uint64_t times[6];
  std::int64_t reserved[3];
};
static_assert(sizeof(KernelStat) == 144, "the x86-64 kernel stat layout");

// Opens `name`, relative to the current directory.
inline long sys_open(const char* name, int flags, int mode) {
  return syscall3(SYS_OPEN, reinterpret_cast<long>(name), flags, mode);
}

}  // namespace platform::kernel
