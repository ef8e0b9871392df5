/* The floor of a whole run: no C library, no dynamic loader, only the system calls the
 * job cannot do without. It reads input.txt but does not parse it: it writes the line of
 * the example input whatever it read, so it is right for that input only. */
#define SYS_READ 0
#define SYS_WRITE 1
#define SYS_OPEN 2
#define SYS_CLOSE 3
#define SYS_EXIT 60

#define O_RDONLY 0
#define O_WRONLY 01
#define O_CREAT 0100
#define O_TRUNC 01000

static long system_call(long number, long a, long b, long c) {
  long result;
  __asm__ volatile("syscall"
                   : "=a"(result)
                   : "a"(number), "D"(a), "S"(b), "d"(c)
                   : "rcx", "r11", "memory");
  return result;
}

static __attribute__((noreturn)) void exit_with(long status) {
  for (;;) system_call(SYS_EXIT, status, 0, 0);
}

static const char LINE[] = "    6.00\r\n";

__attribute__((noreturn, used)) void floor_main(void) {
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
        "  and $-16, %rsp\n"
        "  call floor_main\n"
        "  hlt\n");
