/* The floor of a whole run: no C library, no dynamic loader, only the system calls the
 * job cannot do without. It reads input.txt but does not parse it: it writes the line of
 * the example input whatever it read, so it is right for that input only.
 *
 *   floor                 the job in the current directory, as one run does it
 *   floor --dirs DIR...   the job in each DIR, relative to the current directory, in one
 *                         process: open DIR, open input.txt in it, read to the end (two
 *                         reads), close, create output.txt in it, one write, two closes.
 *                         A directory that fails is passed over; the status is then 1. */
#define SYS_READ 0
#define SYS_WRITE 1
#define SYS_OPEN 2
#define SYS_CLOSE 3
#define SYS_EXIT 60
#define SYS_OPENAT 257

#define AT_FDCWD (-100)
#define O_RDONLY 0
#define O_WRONLY 01
#define O_CREAT 0100
#define O_TRUNC 01000
#define O_DIRECTORY 0200000
#define O_CLOEXEC 02000000

static long system_call4(long number, long a, long b, long c, long d) {
  long result;
  register long r10 __asm__("r10") = d;
  __asm__ volatile("syscall"
                   : "=a"(result)
                   : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10)
                   : "rcx", "r11", "memory");
  return result;
}

static long system_call(long number, long a, long b, long c) {
  return system_call4(number, a, b, c, 0);
}

static __attribute__((noreturn)) void exit_with(long status) {
  for (;;) system_call(SYS_EXIT, status, 0, 0);
}

static const char LINE[] = "    6.00\r\n";

static int equals(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}

/* One directory, by its descriptor; 0, or 1 when a call failed. */
static int one_directory(long dir) {
  char buffer[128];
  long input = system_call4(SYS_OPENAT, dir, (long)"input.txt", O_RDONLY | O_CLOEXEC, 0);
  if (input < 0) return 1;
  long got;
  while ((got = system_call(SYS_READ, input, (long)buffer, sizeof buffer)) > 0) {
  }
  system_call(SYS_CLOSE, input, 0, 0);
  if (got < 0) return 1;
  long output = system_call4(SYS_OPENAT, dir, (long)"output.txt",
                             O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (output < 0) return 1;
  long written = system_call(SYS_WRITE, output, (long)LINE, sizeof LINE - 1);
  system_call(SYS_CLOSE, output, 0, 0);
  return written == sizeof LINE - 1 ? 0 : 1;
}

__attribute__((noreturn, used)) void floor_main(long* stack) {
  const long argc = stack[0];
  char** argv = (char**)(stack + 1);
  if (argc > 1 && equals(argv[1], "--dirs")) {
    int status = 0;
    for (long i = 2; i < argc; ++i) {
      long dir = system_call4(SYS_OPENAT, AT_FDCWD, (long)argv[i], O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
      if (dir < 0) {
        status = 1;
        continue;
      }
      status |= one_directory(dir);
      system_call(SYS_CLOSE, dir, 0, 0);
    }
    exit_with(status);
  }
  char buffer[128];
  long input = system_call(SYS_OPEN, (long)"input.txt", O_RDONLY, 0);
  if (input < 0) exit_with(2);
  if (system_call(SYS_READ, input, (long)buffer, sizeof buffer) < 0) exit_with(31);
  long output = system_call(SYS_OPEN, (long)"output.txt", O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (output < 0) exit_with(5);
  system_call(SYS_CLOSE, input, 0, 0);
  if (system_call(SYS_WRITE, output, (long)LINE, sizeof LINE - 1) != sizeof LINE - 1) exit_with(29);
  if (system_call(SYS_CLOSE, output, 0, 0) < 0) exit_with(29);
  exit_with(0);
}

/* The kernel enters with the stack pointer on argc; calls need it 16-byte aligned. */
__asm__(".globl _start\n"
        "_start:\n"
        "  xor %ebp, %ebp\n"
        "  mov %rsp, %rdi\n"
        "  and $-16, %rsp\n"
        "  call floor_main\n"
        "  hlt\n");
