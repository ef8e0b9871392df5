#pragma once
// System calls on 32-bit x86: int $0x80 with the number in eax and the arguments in ebx,
// ecx, edx and esi, the numbers of the i386 table and the kernel's struct stat64. Included
// only through platform/linux/syscall.h.
#include <cstdint>

namespace platform::kernel {

inline long syscall3(long number, long a, long b, long c) {
  long result;
  asm volatile("int $0x80" : "=a"(result) : "a"(number), "b"(a), "c"(b), "d"(c) : "memory");
  return result;
}

inline long syscall4(long number, long a, long b, long c, long d) {
  long result;
  asm volatile("int $0x80" : "=a"(result) : "a"(number), "b"(a), "c"(b), "d"(c), "S"(d) : "memory");
  return result;
}

// Numbers of the i386 system call table. Its fstat is fstat64: the older one fails with
// EOVERFLOW for an inode number or a size beyond 32 bits, which a file system may give.
enum : long {
  SYS_READ = 3,
  SYS_WRITE = 4,
  SYS_OPEN = 5,
  SYS_CLOSE = 6,
  SYS_GETPID = 20,
  SYS_KILL = 37,
  SYS_FCNTL = 55,
  SYS_FCHDIR = 133,
  SYS_RT_SIGRETURN = 173,
  SYS_RT_SIGACTION = 174,
  SYS_RT_SIGPROCMASK = 175,
  SYS_SIGALTSTACK = 186,
  SYS_FSTAT = 197,
  SYS_EXIT_GROUP = 252,
  SYS_OPENAT = 295,
};

// The kernel's struct stat64 on i386, packed to 4-byte alignment as the i386 ABI lays out
// 64-bit members; only the file mode is read.
struct KernelStat {
  std::uint64_t device;
  std::uint32_t padding;
  std::uint32_t short_inode;
  std::uint32_t mode;
  std::uint32_t link_count;
  std::uint32_t owner;
  std::uint32_t group;
  std::uint64_t special_device;
  std::uint32_t padding2;
  std::int64_t size;
  std::uint32_t block_size;
  std::uint64_t blocks;
  std::uint32_t times[6];
  std::uint64_t inode;
};
static_assert(sizeof(KernelStat) == 96, "the i386 kernel stat64 layout");
static_assert(__builtin_offsetof(KernelStat, mode) == 16, "the i386 kernel stat64 layout");

// Files of any size, as on a 64-bit kernel: without it an open of a file of 2 GiB or more
// fails with EOVERFLOW.
constexpr int OPEN_LARGE_FILE = 0100000;

// Opens `name`, relative to the current directory.
inline long sys_open(const char* name, int flags, int mode) {
  return syscall3(SYS_OPEN, reinterpret_cast<long>(name), flags | OPEN_LARGE_FILE, mode);
}

}  // namespace platform::kernel
