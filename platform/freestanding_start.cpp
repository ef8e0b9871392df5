// The entry point of triangle_area linked without a C library: the kernel starts the
// process here, with nothing set up but the stack. The run-time needs from a C library
// only the memory routines that the compiler may call (platform/memory_routines.cpp).
// Nothing else runs before main, so a run makes no system call that the program does not
// ask for.
#include "platform/linux_syscall.h"

int main();

namespace {

using InitFunction = void (*)();

}  // namespace

extern "C" {

// Laid out by the linker around the static constructors of the program.
extern const InitFunction __init_array_start[] __attribute__((weak, visibility("hidden")));
extern const InitFunction __init_array_end[] __attribute__((weak, visibility("hidden")));

[[noreturn]] void start_program() {
  for (const InitFunction* init = __init_array_start; init != __init_array_end; ++init) (*init)();
  platform::kernel::sys_exit_group(main());
}

// The kernel leaves the stack 16-byte aligned with argc on top; the call below pushes the
// return address as a normal call would, so start_program sees the usual alignment.
asm(R"(
  .text
  .global _start
  .type _start, @function
_start:
  xor %ebp, %ebp
  and $-16, %rsp
  call start_program
  hlt
  .size _start, . - _start
)");

// A pure virtual function called through a half-built object: a fault of the program.
[[noreturn]] void __cxa_pure_virtual() { platform::kernel::sys_exit_group(255); }

}  // extern "C"
