#pragma once
// System calls on AArch64: svc #0 with the number in x8, the numbers of the generic table
// that AArch64 uses and its kernel struct stat. Included only through
// platform/linux/syscall.h.
#include <cstdint>

namespace platform::kernel {

inline long syscall3(long number, long a, long b, long c) {
  register long x8 asm("x8") = number;
  register long x0 asm("x0") = a;
  register long x1 asm("x1") = b;
  register long x2 asm("x2") = c;
  asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2) : "memory");
  return x0;
}

inline long syscall4(long number, long a, long b, long c, long d) {
  register long x8 asm("x8") = number;
  register long x0 asm("x0") = a;
  register long x1 asm("x1") = b;
  register long x2 asm("x2") = c;
  register long x3 asm("x3") = d;
  asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2), "r"(x3) : "memory");
  return x0;
}

// Numbers of the generic system call table. It has no open: openat takes its place.
enum : long {
  SYS_OPENAT = 56,
  SYS_CLOSE = 57,
  SYS_READ = 63,
  SYS_WRITE = 64,
  SYS_FCNTL = 25,
  SYS_FCHDIR = 50,
  SYS_FSTAT = 80,
  SYS_EXIT_GROUP = 94,
  SYS_KILL = 129,
  SYS_SIGALTSTACK = 132,
  SYS_RT_SIGACTION = 134,
  SYS_RT_SIGPROCMASK = 135,
  SYS_RT_SIGRETURN = 139,
  SYS_GETPID = 172,
};

// The directory that openat takes for "relative to the current directory".
constexpr long AT_CURRENT_DIRECTORY = -100;

// The kernel's struct stat on AArch64 (the generic layout); only the file mode is read.
struct KernelStat {
  std::uint64_t device;
  std::uint64_t inode;
  std::uint32_t mode;
  std::uint32_t link_count;
  std::uint32_t owner;
  std::uint32_t group;
  std::uint64_t special_device;
  std::uint64_t padding;
  std::int64_t size;
  std::int32_t block_size;
  std::int32_t padding2;
  std::int64_t blocks;
  std::uint64_t times[6];
  std::uint32_t reserved[2];
};
static_assert(sizeof(KernelStat) == 128, "the AArch64 kernel stat layout");

// Opens `name`, relative to the current directory.
inline long sys_open(const char* name, int flags, int mode) {
  return syscall4(SYS_OPENAT, AT_CURRENT_DIRECTORY, reinterpret_cast<long>(name), flags, mode);
}

}  // namespace platform::kernel
