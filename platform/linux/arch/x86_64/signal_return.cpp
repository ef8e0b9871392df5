// The restorer of every signal action: a handler that returns comes here, and the kernel
// restores the interrupted context. The C library keeps one of its own; a program linked
// without it needs this one.
#include "platform/linux/syscall.h"

asm(R"(
  .text
  .global return_from_signal
  .type return_from_signal, @function
return_from_signal:
  mov $15, %eax
  syscall
  hlt
  .size return_from_signal, . - return_from_signal
)");

static_assert(platform::kernel::SYS_RT_SIGRETURN == 15, "the number in the instruction above");
