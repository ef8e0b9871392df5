// The restorer of every signal action: a handler that returns comes here, and the kernel
// restores the interrupted context. AArch64 would return through the vDSO's own without
// one; the actions keep one restorer on every processor.
#include "platform/linux/syscall.h"

asm(R"(
  .text
  .global return_from_signal
  .type return_from_signal, %function
return_from_signal:
  mov x8, #139
  svc #0
  brk #0
  .size return_from_signal, . - return_from_signal
)");

static_assert(platform::kernel::SYS_RT_SIGRETURN == 139, "the number in the instruction above");
